"""A game installed under a folder whose name holds Cyrillic letters, outside Wine's ANSI code page (1252):
the whole check path, the screenshot conversion in the folder above the mod directory and the update
hand-over work from there as from any other folder, and the log pane shows such a folder's name as it is."""
import os
import subprocess

import harness
from harness import QUESTION, win_path
from hlsim import STATUS, GameTestCase

GAMES = "\u0418\u0433\u0440\u044b \u0418\u0432\u0430\u043d\u0430"          # "Игры Ивана": Ivan's games
PROGRAM = "\u041f\u0440\u043e\u0433\u0440\u0430\u043c\u043c\u0430"          # "Программа": program
BLACKLIST = b"// banned list\r\nbanid 0.000 234567 // wallhack\r\n"
COUNT = "[ZV] 1 player in blacklist_banned.cfg."
SIBLING = "cstrike_\u0420\u0443\u0441\u0441\u043a\u0438\u0439"   # "cstrike_Русский"


class UnicodePathTest(GameTestCase):
    def test_zvin_is_answered_with_a_hit_from_a_cyrillic_folder(self):
        self.mod = self.mod_dir(os.path.join(GAMES, "cstrike"))
        self.write("blacklist_banned.cfg", BLACKLIST)
        self.write("status.txt", STATUS)
        # The start-up question, not "Could not change to mod directory", is the first box.
        self.start_zandrovel()
        self.assertTrue(self.main_window_exists(10000))
        self.assertTrue(os.path.exists(self.path("zv.cfg")), "the game script lies in the mod directory")
        self.start_game("--status", "status.txt")
        self.game.type("zvin")
        self.assertTrue(self.game.wait_line(COUNT, 20), self.game.transcript()[-12:])
        self.assertIn("[ZV] #13 Second Man (234567) wallhack", self.game.transcript())
        log = self.read("Zandrovel.txt")
        self.assertTrue(log.startswith(b"Zandrovel.txt - Zandrovel log file\r\n"), log[:100])
        self.assertIn(b"#13 Second Man (234567) wallhack\r\n", log)
        self.stop_both()
        self.assertFalse(os.path.exists(self.path("zv.cfg")), "the exit sequence removes the game script")

    def test_log_pane_shows_a_cyrillic_folder_name(self):
        # A script in a sibling folder that the game may run first is named in the log pane at start-up.
        self.mod = self.mod_dir(os.path.join(GAMES, "cstrike"))
        sibling = os.path.join(os.path.dirname(self.mod), SIBLING)
        os.makedirs(sibling)
        open(os.path.join(sibling, "zv.cfg"), "w").close()
        self.start_zandrovel()
        self.assertTrue(self.main_window_exists(10000))
        warning = ("WARNING: The game may run ..\\%s\\zv.cfg instead of Zandrovel's own zv.cfg. "
                   "Please remove or rename that file !" % SIBLING)
        self.assertTrue(harness.wait_until(lambda: warning in self.log_pane(wide=True), 20, interval=0.2),
                        self.log_pane(wide=True))
        self.stop_both()

    def test_screenshots_in_a_cyrillic_folder_are_converted(self):
        games = os.path.join(self.dir, GAMES)
        self.mod = self.mod_dir(os.path.join(GAMES, "cstrike"))
        subprocess.run(["convert", "-size", "64x48", "xc:red", "BMP3:" + os.path.join(games, "de_dust0000.bmp")],
                       check=True)
        self.start_zandrovel()
        self.menu_command("mnuConvert")
        self.assertEqual(self.wine.winctl("click", "--class", "#32770", "--title", "Convert Screenshots",
                                          "--button", "Yes")[0], 0)
        self.assertTrue(harness.wait_until(lambda: "Done." in self.log_pane(), 60, interval=0.2))
        self.assertEqual(sorted(os.listdir(games)), ["cstrike", "de_dust1.jpg"])
        self.stop_both()

    def test_update_hand_over_from_a_cyrillic_folder(self):
        program_dir = os.path.join(self.dir, GAMES, PROGRAM)
        os.makedirs(program_dir)
        exe = self.install(program_dir)
        mod = self.mod_dir(os.path.join(GAMES, "cstrike"))
        secret = self.trust_test_signing_key()
        # Both the program's own path and the "-dir" argument carry the Cyrillic letters.
        first = self.launch(exe, "-dir", win_path(mod), cwd=self.dir)
        self.assertEqual(self.message_box(), QUESTION)
        self.answer("No")
        self.assertTrue(os.path.exists(os.path.join(mod, "zv.cfg")))

        update, update_bytes = self.place_signed_update(program_dir, secret)

        # Closing the old version starts the signed update beside it; the update copies itself over
        # Zandrovel.exe and starts that with the same arguments; the new program removes the update.
        self.close_main_window(first)
        self.assertEqual(self.wait_exit(first), 0)
        self.assertEqual(self.message_box(timeout=40000), QUESTION)
        self.assertTrue(harness.wait_until(lambda: not os.path.exists(update), 30, interval=0.2),
                        "the restarted program deletes zvupdate.exe")
        self.assertFalse(os.path.exists(update + ".sig"))
        with open(exe, "rb") as replaced:
            self.assertEqual(replaced.read(), update_bytes)
        self.answer("No")
        self.assertTrue(self.main_window_exists(10000))
        self.assertTrue(os.path.exists(os.path.join(mod, "zv.cfg")), "the restarted program found the mod directory")
        self.close_main_window()
        code, _ = self.wine.winctl("gone", "--class", "TfrmZV", "--timeout", "10000")
        self.assertEqual(code, 0)


if __name__ == "__main__":
    harness.main()
