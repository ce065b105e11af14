"""The program as the user meets it: the log pane, the notification icon, the menus, the about box, the
small console commands and the exit from the icon's menu."""
import os
import time

import harness
from hlsim import GameTestCase

HELP = [
    "The following commands are available in your Half-Life console:",
    "zvin\t\t\tdisplays the result (w/o custom.cfg) only visible for you,",
    "zvadd ID NAME\t\tadds a line to custom.cfg,",
    "zvtime\t\t\tdisplays the current time,",
    "zvtiger NAME\t\tsearch for player via GameTiger,",
]


class MainWindowTest(GameTestCase):
    def start(self, prepare=None, game=False):
        self.mod = self.mod_dir()
        if prepare:
            prepare(self.mod)
        self.start_zandrovel()
        self.assertTrue(self.main_window_exists(timeout=10000))
        if game:
            self.start_game()

    def visible(self):
        return self.wine.winctl("visible", "--class", "TfrmZV")[0] == 0

    def test_log_pane_holds_the_help_text(self):
        self.start()
        log = self.log_pane()
        for line in HELP:
            self.assertIn(line, log)
        self.assertNotIn("zvspray\t\t\ttoggles between spraylogos (pldecal.*.wad),", log)
        # The update check a second after start may already have added its line below these.
        attention = ("ATTENTION: Please keep in mind that this program is based on the Blacklist and NOT every "
                     "player you find is automatically cheating at the moment !")
        self.assertIn(attention, log)
        self.assertEqual(log.index(attention), log.index("You're now ready to join a server.") + 1)

    def test_the_window_stays_in_reach_when_a_thread_of_the_desktop_ends(self):
        # Without the session's desktop holder, Wine closes the desktop under a program with one thread once
        # a thread of the desktop's process ends, and programs started later no longer find its windows.
        self.start()
        self.assertEqual(self.wine.winctl("desktop-thread", "--ms", "1000")[0], 0)
        time.sleep(3)  # the thread's end, and the second after which Wine would close the desktop
        self.close_main_window(self.program)
        self.assertEqual(self.wait_exit(self.program), 0)

    def test_double_clicks_on_the_icon_show_and_hide_the_window(self):
        self.start()
        self.assertFalse(self.visible())
        self.wine.winctl("post", "--class", "TfrmZV", "--msg", "0x401", "--lparam", "0x203")
        time.sleep(0.5)
        self.assertTrue(self.visible())
        self.wine.winctl("post", "--class", "TfrmZV", "--msg", "0x401", "--lparam", "0x203")
        time.sleep(0.5)
        self.assertFalse(self.visible())

    def test_delete_logfile_answered_no_keeps_it_and_yes_deletes_it(self):
        self.start(lambda mod: open(os.path.join(mod, "Zandrovel.txt"), "w").close())
        self.menu_command("mnuDeleteLog")
        code, text = self.wine.winctl("text", "--class", "#32770", "--title", "Delete logfile", "--timeout", "10000")
        self.assertEqual((code, text), (0, "Really delete logfile ?"))
        self.wine.winctl("click", "--class", "#32770", "--title", "Delete logfile", "--button", "No")
        self.wine.winctl("gone", "--class", "#32770", "--title", "Delete logfile")
        self.assertTrue(os.path.exists(self.path("Zandrovel.txt")))
        self.menu_command("mnuDeleteLog")
        self.wine.winctl("click", "--class", "#32770", "--title", "Delete logfile", "--button", "Yes")
        self.wine.winctl("gone", "--class", "#32770", "--title", "Delete logfile")
        time.sleep(0.3)
        self.assertFalse(os.path.exists(self.path("Zandrovel.txt")))

    def test_about_box_names_the_version(self):
        self.start()
        self.menu_command("mnuAbout")
        code, text = self.wine.winctl("text", "--class", "#32770", "--title", "About", "--child", "Edit",
                                      "--timeout", "10000")
        self.assertEqual(code, 0)
        lines = text.split("\r\n")
        self.assertEqual(lines[0], "Zandrovel " + harness.VERSION)
        self.assertEqual(len(lines), 18)
        self.assertEqual(lines[2], "Special thanks to")
        # Nothing selected, and the roles after the tabs of the credit lines stand in one column.
        starts, at = [], 0
        for line in lines:
            if "\t" in line:
                starts.append(at + line.index("\t") + 1)
            at += len(line) + 2
        self.assertEqual(len(starts), 9)
        code, positions = self.wine.winctl("edit-pos", "--class", "#32770", "--title", "About", "--child", "Edit",
                                           "--chars", ",".join(map(str, starts)))
        self.assertEqual(code, 0)
        positions = positions.split()
        self.assertEqual(positions[:2], ["0", "0"], "the text opens with nothing selected")
        self.assertEqual(len(set(positions[2:])), 1, positions[2:])
        self.wine.winctl("close", "--class", "#32770", "--title", "About")
        self.assertEqual(self.wine.winctl("gone", "--class", "#32770", "--title", "About")[0], 0)

    def test_manual_search_reports_in_a_message_box(self):
        def lists(mod):
            with open(os.path.join(mod, "blacklist_banned.cfg"), "wb") as listing:
                listing.write(b"banid 0.000 123456 // aimbot\r\nbanid 0.000 222 // wallhack\r\n")

        self.start(lists)
        log = self.log_pane()
        dated = [line for line in log if line.startswith("blacklist_banned.cfg found. File date: ")]
        self.assertEqual(len(dated), 1, log)
        self.assertTrue(dated[0].endswith(". 2 entries listed."), dated[0])
        self.menu_command("mnuTrayWONID")
        dialog = ("--class", "#32770", "--title", "Search for players")
        self.assertEqual(self.wine.winctl("find", *dialog, "--timeout", "10000")[0], 0)
        # Today's ids fit: the label shows whole, and so does one long id in the edit.
        code, label = self.wine.winctl("text", *dialog, "--child", "Static")
        self.assertEqual(label, "Enter Steam ids or WONIDs to check. Separate them by commas, e.g. STEAM_0:1:2,123456")
        code, sizes = self.wine.winctl("fits", *dialog, "--child", "Static")
        self.assertEqual(code, 0, "the label is cut: " + sizes)
        for long_id in ("76561197960290419", "STEAM_0:1:12345678"):
            code, sizes = self.wine.winctl("fits", *dialog, "--child", "Edit", "--text", long_id)
            self.assertEqual(code, 0, long_id + " does not show whole: " + sizes)
        self.assertEqual(self.wine.winctl("settext", *dialog, "--child", "Edit", "--text", "123456, 9")[0], 0)
        self.assertEqual(self.wine.winctl("click", *dialog, "--button", "Search")[0], 0)
        report = self.message_box().split("\r\n")
        self.assertTrue(report[0].startswith("Zandrovel %s check on " % harness.VERSION), report)
        self.assertEqual(report[1], "http://www.zandrovel.net - Result (2 players total):")
        self.assertIn("(123456) aimbot", report)
        self.assertIn("1 player in blacklist_banned.cfg.", report)
        self.answer("OK")
        self.assertTrue(any(line.endswith("] Manual search") for line in self.log_pane()))

    def test_zvspray_switches_the_spraylogo(self):
        def logos(mod):
            for name in ("pldecal.one.wad", "pldecal.two.wad"):
                with open(os.path.join(mod, name), "w") as logo:
                    logo.write(name)

        self.start(logos, game=True)
        self.assertIn("zvspray\t\t\ttoggles between spraylogos (pldecal.*.wad),", self.log_pane())
        self.game.type("zvspray")
        self.assertTrue(self.game.wait_line_starting("[ZV] Spraylogo pldecal.", 15), self.game.transcript())
        with open(self.path("pldecal.wad")) as active:
            chosen = active.read()
        self.assertIn("[ZV] Spraylogo %s will become active on mapchange/reconnect." % chosen, self.game.transcript())

    def test_zvnext_drives_winamp(self):
        record = os.path.join(self.dir, "winamp.keys")
        winamp = self.wine.start_program(os.path.join(harness.BIN, "winctl.exe"), "fake-window", "--class",
                                         "Winamp v1.x", "--title", "1. Song - Winamp", "--record", record,
                                         "--seconds", "60")
        self.running.append(winamp)
        self.assertEqual(self.wine.winctl("find", "--class", "Winamp v1.x")[0], 0)
        self.start(game=True)
        self.game.type("zvnext")
        keys = []

        def four_keys():
            with open(record) as recorded:
                keys[:] = [k for k in recorded.read().split() if k.startswith("0x")]
            return len(keys) >= 4

        harness.wait_until(four_keys, 15, interval=0.2)
        self.assertEqual(keys, ["0x42", "0x42", "0x58", "0x58"], "B down/up, then X down/up")
        self.wine.winctl("close", "--class", "Winamp v1.x")

    def test_exit_from_the_icon_menu_restores_the_game_files_and_saves(self):
        def autoexec(mod):
            with open(os.path.join(mod, "autoexec.cfg"), "wb") as target:
                target.write(b"sensitivity 3\r\n")

        self.start(autoexec)
        with open(self.path("autoexec.cfg"), "rb") as running:
            self.assertEqual(running.read(), b"sensitivity 3\r\nexec zv.cfg\r\n")
        self.menu_command("mnuAutoVote")
        self.menu_command("mnuTrayExit")
        self.assertEqual(self.wait_exit(self.program), 0)
        with open(self.path("autoexec.cfg"), "rb") as restored:
            self.assertEqual(restored.read(), b"sensitivity 3\r\n")
        self.assertEqual(self.wine.reg_query()["AutoVote"], ("REG_DWORD", "0x1"))
        self.assertFalse(os.path.exists(self.path("zv.cfg")))


if __name__ == "__main__":
    harness.main()
