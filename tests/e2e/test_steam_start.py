"""Started outside any mod directory (from a Downloads folder, without arguments): the program finds the game's
mod directories through a fake Steam install in Wine's registry and its library file, lets the player choose,
runs in the chosen folder and goes straight there at the next start. Without Steam the old message stays."""
import os
import subprocess

import harness
from harness import QUESTION, win_path
from hlsim import GameTestCase

STEAM_KEY = r"HKCU\Software\Valve"
CHOOSER = ("--class", "#32770", "--title", "Choose the game")
NO_MOD_DIR = ('ERROR: "%s\\" is no valid HL mod directory. Either install Zandrovel into an HL mod dir or start '
              'it with parameter -dir DIRNAME !')
STATUS = (
    b"hostname:  Steam Test Server\r\n"
    b"version :  48/1.1.2.7/Stdio 8684 secure  (10)\r\n"
    b"tcp/ip  :  127.0.0.1:27015\r\n"
    b"map     :  dod_anzio at: 0 x, 0 y, 0 z\r\n"
    b"players :  3 active (32 max)\r\n"
    b"\r\n"
    b"#      name userid uniqueid frag time ping loss adr\r\n"
    b"# 1 \"Player One\" 12 STEAM_0:1:12345   3 10:02   45    0\r\n"
    b"# 2 \"Second Man\" 13 STEAM_0:0:777   0  5:41   60    0\r\n"
    b"# 3 \"Clean\" 14 STEAM_0:1:55555   0  0:10   20    0\r\n"
    b"3 users\r\n"
)
BLACKLIST = b"banid 0.000 STEAM_0:1:12345 // one\r\nbanid 0.000 STEAM_0:0:777 // two\r\n"


def vdf_text(path):
    return path.replace("\\", "\\\\")


class SteamStartTest(GameTestCase):
    def setUp(self):
        super().setUp()
        self.addCleanup(self.wine.call, ["wine", "reg", "delete", STEAM_KEY, "/f"])
        self.wine.call(["wine", "reg", "delete", STEAM_KEY, "/f"])

    def put(self, folder, files):
        os.makedirs(folder, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as target:
                target.write(data)

    def fake_steam(self):
        """Steam in "Steam" with Counter-Strike, a second library "Steam Library" with Day of Defeat, and
        folders beside them that are no mod directories; SteamPath as Steam writes it, in lower case with
        forward slashes. Returns the two mod directories."""
        steam = os.path.join(self.dir, "Steam")
        library = os.path.join(self.dir, "Steam Library")
        half_life = os.path.join(steam, "steamapps", "common", "Half-Life")
        cstrike = os.path.join(half_life, "cstrike")
        dod = os.path.join(library, "steamapps", "common", "Half-Life", "dod")
        self.put(cstrike, {"liblist.gam": b'game "Counter-Strike"\r\n', "config.cfg": b""})
        self.put(os.path.join(half_life, "cstrike_hd"), {"liblist.gam": b'game "Counter-Strike"\r\n'})
        self.put(os.path.join(half_life, "valve"), {"liblist.gam": b'game "Half-Life"\r\n'})
        self.put(dod, {"liblist.gam": b'// Valve Game Info file\r\ngame "Day of Defeat"\r\n', "config.cfg": b""})
        vdf = ('"libraryfolders"\n{\n\t"contentstatsid"\t\t"-4242"\n'
               '\t"0"\n\t{\n\t\t"path"\t\t"%s"\n\t\t"label"\t\t""\n\t\t"apps"\n\t\t{\n\t\t\t"10"\t\t"1"\n\t\t}\n\t}\n'
               '\t"1"\n\t{\n\t\t"path"\t\t"%s"\n\t\t"label"\t\t""\n\t}\n}\n'
               % (vdf_text(win_path(steam)), vdf_text(win_path(library))))
        self.put(os.path.join(steam, "steamapps"), {"libraryfolders.vdf": vdf.encode()})
        steam_path = win_path(steam).lower().replace("\\", "/")
        result = self.wine.call(["wine", "reg", "add", r"HKCU\Software\Valve\Steam", "/v", "SteamPath",
                                 "/d", steam_path, "/f"])
        self.assertEqual(result.returncode, 0, result.stderr)
        return cstrike, dod

    def start_from_downloads(self):
        downloads = os.path.join(self.dir, "Downloads")
        os.makedirs(downloads)
        exe = self.install(downloads)
        return downloads, exe, self.launch(exe, cwd=downloads)

    def chooser_items(self):
        code, text = self.wine.winctl("items", *CHOOSER, "--timeout", "60000")
        self.assertEqual(code, 0, "no chooser appeared; windows:\n" + self.wine.windows())
        return text.splitlines()

    def running_line(self, folder):
        return "Running in %s (found through Steam)." % win_path(folder)

    def test_the_chosen_game_runs_there_and_the_next_start_goes_straight_there(self):
        cstrike, dod = self.fake_steam()
        downloads, exe, self.program = self.start_from_downloads()
        self.assertEqual(self.chooser_items(), ["*Counter-Strike\t" + win_path(cstrike),
                                                " Day of Defeat\t" + win_path(dod)])
        self.assertEqual(self.wine.winctl("select", *CHOOSER, "--index", "1")[0], 0)
        self.assertEqual(self.wine.winctl("click", *CHOOSER, "--button", "OK")[0], 0)
        self.assertEqual(self.message_box(), QUESTION)
        self.answer("No")

        # Chosen with "Remember" ticked: stored at once, not only at close.
        self.assertEqual(self.wine.reg_query().get("LastModDir"), ("REG_SZ", win_path(dod)))
        log = self.log_pane()
        self.assertEqual(log[:2], ["Initializing Zandrovel %s ..." % harness.VERSION, self.running_line(dod)])
        self.mod = dod
        self.assertTrue(harness.wait_until(lambda: b"exec zv.cfg" in harness.contents(self.path("autoexec.cfg")), 30))
        self.assertTrue(os.path.exists(self.path("zv.cfg")))
        self.assertFalse(os.path.exists(os.path.join(downloads, "zv.cfg")))
        self.assertFalse(os.path.exists(os.path.join(cstrike, "zv.cfg")))

        # A check through today's client in the chosen folder.
        self.write("blacklist_banned.cfg", BLACKLIST)
        self.write("status.txt", STATUS)
        self.start_game("--status", "status.txt", steam=True)
        self.game.type("zvin")
        self.assertTrue(self.game.wait_line("[ZV] 2 players in blacklist_banned.cfg.", 30),
                        self.game.transcript()[-12:])
        transcript = self.game.transcript()
        self.assertIn("[ZV] #12 Player One (STEAM_0:1:12345) one", transcript)
        self.assertIn("[ZV] #13 Second Man (STEAM_0:0:777) two", transcript)
        self.stop_both()
        values = self.wine.reg_query()
        self.assertEqual(len(values), harness.SAVED_AT_FIRST_CLOSE + 1, values)
        self.assertEqual(values["LastModDir"], ("REG_SZ", win_path(dod)))
        self.assertFalse(os.path.exists(self.path("zv.cfg")), "the exit removed its script")

        # The next start asks nothing and runs in the remembered folder.
        self.program = self.launch(exe, cwd=downloads)
        self.assertEqual(self.message_box(), QUESTION)
        self.assertEqual(self.wine.winctl("find", *CHOOSER, "--timeout", "0")[0], 1, "no chooser")
        self.answer("No")
        self.assertEqual(self.log_pane()[1], self.running_line(dod))
        self.assertTrue(harness.wait_until(lambda: os.path.exists(self.path("zv.cfg")), 30))
        self.close_main_window(self.program)
        self.assertEqual(self.wait_exit(self.program), 0)

    def test_without_remember_nothing_is_stored_and_cancel_ends_quietly(self):
        cstrike, dod = self.fake_steam()
        downloads, exe, process = self.start_from_downloads()
        self.chooser_items()
        self.assertEqual(self.wine.winctl("check", *CHOOSER, "--button", "Remember", "--state", "0")[0], 0)
        self.assertEqual(self.wine.winctl("click", *CHOOSER, "--button", "OK")[0], 0)
        self.assertEqual(self.message_box(), QUESTION)
        self.assertNotIn("LastModDir", self.wine.reg_query() or {})
        self.answer("No")
        self.assertEqual(self.log_pane()[1], self.running_line(cstrike))
        self.close_main_window(process)
        self.assertEqual(self.wait_exit(process), 0)
        self.assertNotIn("LastModDir", self.wine.reg_query(), "only the chooser's Remember writes it")

        # Asked again; Cancel ends the run without a message box, telling only a debugger why.
        self.wine.env["WINEDEBUG"] = "-all,+debugstr,+winedbg,+seh"
        self.addCleanup(self.wine.env.update, WINEDEBUG="-all")
        process = self.launch(exe, cwd=downloads)
        self.wine.env["WINEDEBUG"] = "-all"
        self.assertEqual(len(self.chooser_items()), 2)
        self.assertEqual(self.wine.winctl("click", *CHOOSER, "--button", "Cancel")[0], 0)
        self.assertEqual(self.wait_exit(process), 0)
        self.assertFalse(self.main_window_exists())
        with open(process.stderr_path, "rb") as output:
            printed = output.read().decode("latin-1")
        self.assertIn("Zandrovel: no game chosen (Cancel in", printed, printed[-2000:])

    def test_choose_the_game_restarts_in_the_other_mod(self):
        cstrike, dod = self.fake_steam()
        downloads, exe, process = self.start_from_downloads()
        self.chooser_items()
        self.assertEqual(self.wine.winctl("check", *CHOOSER, "--button", "Remember", "--state", "0")[0], 0)
        self.assertEqual(self.wine.winctl("click", *CHOOSER, "--button", "OK")[0], 0)
        self.answer("No")
        self.assertEqual(self.log_pane()[1], self.running_line(cstrike))
        self.assertTrue(harness.wait_until(lambda: os.path.exists(os.path.join(cstrike, "zv.cfg")), 30))

        # The chooser again, the game it runs in selected; Day of Defeat chosen.
        self.menu_command("mnuChooseGame")
        self.assertEqual(self.chooser_items(), ["*Counter-Strike\t" + win_path(cstrike),
                                                " Day of Defeat\t" + win_path(dod)])
        self.assertEqual(self.wine.winctl("select", *CHOOSER, "--index", "1")[0], 0)
        self.assertEqual(self.wine.winctl("click", *CHOOSER, "--button", "OK")[0], 0)
        # The running program closes as usual; the new one, started by it, runs in the other mod.
        self.assertEqual(self.wait_exit(process), 0)
        self.assertFalse(os.path.exists(os.path.join(cstrike, "zv.cfg")), "the exit removed its script")
        self.assertEqual(self.message_box(), QUESTION)
        self.answer("No")
        self.assertTrue(harness.wait_until(lambda: os.path.exists(os.path.join(dod, "zv.cfg")), 30))
        self.assertEqual(self.log_pane()[1], self.running_line(dod))
        self.assertEqual(self.wine.reg_query().get("LastModDir"), ("REG_SZ", win_path(dod)), "Remember, ticked")
        # Still a run found through Steam: the item stays and offers the choice again.
        self.menu_command("mnuChooseGame")
        self.assertEqual(len(self.chooser_items()), 2)
        self.assertEqual(self.wine.winctl("click", *CHOOSER, "--button", "Cancel")[0], 0)
        self.close_main_window()
        self.assertTrue(self.wine.winctl("gone", "--class", "TfrmZV", "--timeout", "30000")[0] == 0)

    def test_a_mistyped_dir_is_told_and_steam_is_never_asked(self):
        cstrike, dod = self.fake_steam()
        downloads = os.path.join(self.dir, "Downloads")
        os.makedirs(downloads)
        exe = self.install(downloads)
        # A folder that is not there: it cannot become the current folder, and Steam's games are not offered.
        typed = win_path(os.path.join(self.dir, "Steam", "steamapps", "common", "Half-Life", "cstrik"))
        process = self.launch(exe, "-dir", typed, cwd=downloads)
        self.assertEqual(self.message_box(), 'ERROR: Could not change to mod directory "%s\\" !' % typed)
        self.answer("OK")
        self.assertEqual(self.message_box(), NO_MOD_DIR % typed)
        self.assertEqual(self.wine.winctl("find", *CHOOSER, "--timeout", "0")[0], 1, "no chooser")
        self.answer("OK")
        self.assertEqual(self.wait_exit(process), 0)
        # A folder that is there but is no mod directory (no config.cfg): told the same way.
        valve = win_path(os.path.join(os.path.dirname(cstrike), "valve"))
        process = self.launch(exe, "-dir", valve, cwd=downloads)
        self.assertEqual(self.message_box(), NO_MOD_DIR % valve)
        self.assertEqual(self.wine.winctl("find", *CHOOSER, "--timeout", "0")[0], 1, "no chooser")
        self.answer("OK")
        self.assertEqual(self.wait_exit(process), 0)
        self.assertFalse(os.path.exists(os.path.join(cstrike, "zv.cfg")), "it never ran in a folder of Steam's")

    def test_without_steam_the_old_message_and_exit_code_0(self):
        downloads, exe, process = self.start_from_downloads()
        self.assertEqual(self.message_box(), NO_MOD_DIR % win_path(downloads))
        self.assertEqual(self.wine.winctl("find", *CHOOSER, "--timeout", "0")[0], 1)
        self.answer("OK")
        self.assertEqual(self.wait_exit(process), 0)
        self.assertIsNone(self.wine.reg_query(), "no settings key is made")


if __name__ == "__main__":
    harness.main()
