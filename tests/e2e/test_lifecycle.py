"""The edges of the program's life, end to end: an exit in the middle of a said report, "-close" while a
report runs and while an error box stands over the IRC settings, a close while a manual search reads a long
list, "-close" towards an instance that does not end, a run that is killed and the next one, a burst of IRC
lines, and the end of the Windows session while the program runs."""
import os
import subprocess
import time

import harness
from hlsim import STATUS, GameTestCase
from test_irc import NgircdTestCase, use_test_relay

# Four players, every one of them listed: a said report of seven lines, one a second.
BLACKLIST = (b"banid 0.000 123456 // one\r\nbanid 0.000 234567 // two\r\n"
             b"banid 0.000 999999 // three\r\nbanid 0.000 456789 // four\r\n")
PLAYER_MENU = b"\"1\" \"Buy\" \"buy\"\r\n\"2\" \"Radio\" \"radio1\"\r\n"
PLAYER_AUTOEXEC = b"bind w +forward\r\nname Player\r\n"
# A banned list long enough that a close lands inside its search; the typed id stands on its last line.
LONG_LIST_LINES = 1000000
STILL_RUNNING = ("ERROR: The running Zandrovel did not end within 30 seconds. Close it from its icon in the "
                 "notification area or its main window !")


def write_long_list(path):
    with open(path, "wb") as listing:
        block = b"".join(b"banid 0.000 %d // comment\r\n" % (10000000 + n) for n in range(100000))
        for _ in range(LONG_LIST_LINES // 100000):
            listing.write(block)
        listing.write(b"banid 0.000 123456 // aimbot\r\n")


class LifecycleTest(GameTestCase):
    def start_both(self, *args):
        self.mod = self.mod_dir()
        self.write("blacklist_banned.cfg", BLACKLIST)
        self.write("status.txt", STATUS)
        self.start_zandrovel(*args)
        self.start_game("--status", "status.txt")

    def said(self):
        return [event for event in self.game.events() if event.startswith("say ")]

    def test_exit_in_a_said_report_ends_at_once_and_leaves_no_out_cfg(self):
        self.start_both()  # in a mod directory without autoexec.cfg
        self.game.type("zvsay")
        self.assertTrue(self.game._wait(lambda: len(self.said()) >= 2, 30), self.game.events()[-10:])
        self.assertEqual(self.read("autoexec.cfg"), b"exec zv.cfg\r\n")
        self.menu_command("mnuExit")
        started = time.monotonic()
        self.assertEqual(self.wait_exit(self.program, 30), 0)
        self.assertLess(time.monotonic() - started, 2.0, "the report went on after the exit")
        self.assertFalse(os.path.exists(self.path("out.cfg")))
        # The player had no autoexec.cfg: the exit leaves neither it nor a backup.
        self.assertFalse(os.path.exists(self.path("autoexec.cfg")))
        self.assertFalse(os.path.exists(self.path("autoexec.cfg.nozv")))
        said = len(self.said())
        time.sleep(1.5)
        self.assertEqual(len(self.said()), said, "a line was said after the exit")
        self.assertLess(said, 7)
        self.game.quit()

    def test_close_option_returns_only_once_the_instance_has_gone(self):
        self.start_both()
        self.game.type("zvsay")
        self.assertTrue(self.game._wait(lambda: len(self.said()) >= 1, 30), self.game.events()[-10:])
        closer = self.wine.run(os.path.join(self.mod, "Zandrovel.exe"), "-close", cwd=self.mod, timeout=90)
        self.assertEqual(closer.returncode, 0)
        # Gone at the moment -close returned: a start right after it is the only instance.
        self.assertEqual(self.program.wait(3), 0, "the instance still ran after -close returned")
        self.assertFalse(self.main_window_exists())
        self.program = self.launch(os.path.join(self.mod, "Zandrovel.exe"), cwd=self.mod)
        self.assertEqual(self.message_box(), harness.QUESTION)
        self.answer("No")
        self.game.quit()
        self.stop_both()

    def no_box(self):
        return self.wine.winctl("find", "--class", "#32770", "--title", "Zandrovel")[0] != 0

    def test_close_during_a_manual_search_shows_no_result_and_ends_at_once(self):
        self.mod = self.mod_dir()
        write_long_list(self.path("blacklist_banned.cfg"))
        self.start_zandrovel()
        self.menu_command("mnuTrayWONID")
        dialog = ("--class", "#32770", "--title", "Search for players")
        self.assertEqual(self.wine.winctl("find", *dialog, "--timeout", "10000")[0], 0)
        self.assertEqual(self.wine.winctl("settext", *dialog, "--child", "Edit", "--text", "123456")[0], 0)
        # "Search", and the close queued right behind it: it comes while the list is read.
        self.assertEqual(self.wine.winctl("post", *dialog, "--msg", "0x111", "--wparam", "1",
                                          "--then-close", "TfrmZV")[0], 0)
        # No result box (on a stopped search a false all-clear) holds the exit.
        self.assertEqual(self.wait_exit(self.program, 20), 0)
        self.assertTrue(self.no_box())
        self.assertFalse(os.path.exists(self.path("Zandrovel.txt")))
        self.assertFalse(os.path.exists(self.path("zv.cfg")), "the exit ran")

    def test_close_option_over_an_error_box_on_the_irc_dialog_ends_both_and_the_program(self):
        self.mod = self.mod_dir()
        use_test_relay(self.wine, 9)  # nobody listens there
        self.start_zandrovel()
        self.menu_command("mnuEnterIRCData")
        dialog = ("--class", "#32770", "--title", "IRC settings")
        self.assertEqual(self.wine.winctl("find", *dialog, "--timeout", "10000")[0], 0)
        # Without the alternative nick (the fifth edit) OK gives the error box and keeps the dialog open.
        self.assertEqual(self.wine.winctl("settext", *dialog, "--child", "Edit", "--index", "4", "--text", "")[0], 0)
        self.assertEqual(self.wine.winctl("click", *dialog, "--button", "OK")[0], 0)
        self.assertEqual(self.message_box(), "ERROR: Please fill out all fields or disable IRC support !")
        started = time.monotonic()
        closer = self.wine.run(os.path.join(self.mod, "Zandrovel.exe"), "-close", cwd=self.mod, timeout=90)
        self.assertEqual(closer.returncode, 0)
        self.assertLess(time.monotonic() - started, 20, "-close waited for a user")
        self.assertEqual(self.program.wait(3), 0, "the instance still ran after -close returned")
        self.assertFalse(self.main_window_exists())
        self.assertEqual(self.wine.winctl("find", *dialog)[0], 1)
        # The next start is the only instance: it asks its start-up question instead of ending with 255.
        self.program = self.launch(os.path.join(self.mod, "Zandrovel.exe"), cwd=self.mod)
        self.assertEqual(self.message_box(), harness.QUESTION)
        self.answer("No")
        self.close_main_window(self.program)
        self.assertEqual(self.wait_exit(self.program), 0)

    def test_close_option_towards_an_instance_that_runs_on_says_so_and_ends_with_1(self):
        self.mod = self.mod_dir()
        exe = self.install(self.mod)
        # A window of the program's class that stays when asked to close, as a hung instance would.
        stays = self.wine.start_program(os.path.join(harness.BIN, "winctl.exe"), "fake-window", "--class", "TfrmZV",
                                        "--title", "Zandrovel", "--record", harness.win_path(self.path("fake.txt")),
                                        "--seconds", "120", "--ignore-close", "1")
        self.addCleanup(stays.kill)
        self.assertTrue(self.main_window_exists(timeout=10000))
        closer = self.launch(exe, "-close", cwd=self.mod)
        self.assertEqual(self.message_box(timeout=60000), STILL_RUNNING)
        self.answer("OK")
        self.assertEqual(closer.wait(10), 1)
        self.assertTrue(self.main_window_exists())

    def test_close_option_during_the_start_up_question_ends_the_program(self):
        mod = self.mod_dir()
        exe = self.install(mod)
        process = self.launch(exe, cwd=mod)
        self.assertEqual(self.message_box(), harness.QUESTION)  # nobody answers it
        closer = self.wine.run(exe, "-close", cwd=mod, timeout=90)
        self.assertEqual(closer.returncode, 0)
        self.assertEqual(process.wait(5), 0, "the open question kept the instance alive")
        self.assertFalse(self.main_window_exists())
        self.assertEqual(len(self.wine.reg_query()), harness.SAVED_AT_FIRST_CLOSE, "the exit saved the settings")
        self.assertEqual(self.wine.reg_query()["AskAC"], ("REG_DWORD", "0x1"), "an unanswered question asks again")

    def test_killed_run_then_a_normal_run_give_the_player_his_files_back(self):
        self.mod = self.mod_dir()
        self.write("commandmenu.txt", PLAYER_MENU)
        self.write("autoexec.cfg", PLAYER_AUTOEXEC)
        self.start_zandrovel("-cmdmenu")
        self.assertIn(b"Added by Zandrovel", self.read("commandmenu.txt"))
        self.program.kill()  # the task manager: nothing is put back
        self.program.wait(10)
        self.wine.winctl("gone", "--class", "TfrmZV", "--timeout", "10000")
        self.assertIn(b"exec zv.cfg", self.read("autoexec.cfg"))

        self.start_zandrovel("-cmdmenu")
        menu = self.read("commandmenu.txt")
        self.assertEqual(menu.count(b"Added by Zandrovel"), 1, menu)
        self.assertEqual(self.read("autoexec.cfg").count(b"exec zv.cfg"), 1)
        self.close_main_window(self.program)
        self.assertEqual(self.wait_exit(self.program), 0)
        self.assertEqual(self.read("commandmenu.txt"), PLAYER_MENU)
        self.assertEqual(self.read("autoexec.cfg"), PLAYER_AUTOEXEC)

    def test_end_of_the_session_restores_the_game_files_and_saves_the_settings(self):
        self.mod = self.mod_dir()
        self.write("commandmenu.txt", PLAYER_MENU)
        self.write("autoexec.cfg", PLAYER_AUTOEXEC)
        self.start_zandrovel("-cmdmenu")
        self.assertTrue(os.path.exists(self.path("zv.cfg")))
        self.menu_command("mnuAutoSave")  # on by default: switched off in this run
        time.sleep(1)
        result = self.wine.call(["wine", "wineboot", "-e"], timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(harness.wait_until(lambda: self.read("commandmenu.txt") == PLAYER_MENU, 30),
                        self.read("commandmenu.txt"))
        self.assertEqual(self.read("autoexec.cfg"), PLAYER_AUTOEXEC)
        self.assertFalse(os.path.exists(self.path("zv.cfg")))
        # The key did not exist before this run: the value is there because the exit saved it.
        self.assertEqual(self.wine.reg_query()["AutoSave"], ("REG_DWORD", "0x0"))
        if self.program.poll() is None:
            self.program.kill()


class IrcBurstTest(NgircdTestCase):
    def test_a_burst_of_channel_lines_all_reach_the_console(self):
        bob = self.peer_in_channel()
        self.start_relay()
        self.start_game()
        self.assertIsNotNone(bob.wait(":ZvPlayer!", 60), "the relay did not join")
        self.game.type("zvtime")  # binds the trigger key that brings the channel's lines in
        self.assertTrue(self.game.wait_line_starting("[ZV] The Time: ", 15))
        for n in range(1, 11):
            bob.send("PRIVMSG #Brannowick :burst %d" % n)
            time.sleep(0.1)
        expected = ["[ZV] [IRC] Bob: burst %d" % n for n in range(1, 11)]
        self.assertTrue(self.game._wait(lambda: all(line in self.game.transcript() for line in expected), 30),
                        [line for line in self.game.transcript() if "burst" in line])
        self.stop_both()


if __name__ == "__main__":
    harness.main()
