"""The edges of the program's life, end to end: an exit in the middle of a said report, "-close" while a
report runs, a run that is killed and the next one, a burst of IRC lines, and the end of the Windows session
while the program runs."""
import os
import subprocess
import time

import harness
from hlsim import STATUS, GameTestCase
from test_irc import NgircdTestCase

# Four players, every one of them listed: a said report of seven lines, one a second.
BLACKLIST = (b"banid 0.000 123456 // one\r\nbanid 0.000 234567 // two\r\n"
             b"banid 0.000 999999 // three\r\nbanid 0.000 456789 // four\r\n")
PLAYER_MENU = b"\"1\" \"Buy\" \"buy\"\r\n\"2\" \"Radio\" \"radio1\"\r\n"
PLAYER_AUTOEXEC = b"bind w +forward\r\nname Player\r\n"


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
        self.start_both()
        self.game.type("zvsay")
        self.assertTrue(self.game._wait(lambda: len(self.said()) >= 2, 30), self.game.events()[-10:])
        self.menu_command("mnuExit")
        started = time.monotonic()
        self.assertEqual(self.wait_exit(self.program, 30), 0)
        self.assertLess(time.monotonic() - started, 2.0, "the report went on after the exit")
        self.assertFalse(os.path.exists(self.path("out.cfg")))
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

    def test_close_option_during_the_start_up_question_ends_the_program(self):
        mod = self.mod_dir()
        exe = self.install(mod)
        process = self.launch(exe, cwd=mod)
        self.assertEqual(self.message_box(), harness.QUESTION)  # nobody answers it
        closer = self.wine.run(exe, "-close", cwd=mod, timeout=90)
        self.assertEqual(closer.returncode, 0)
        self.assertEqual(process.wait(5), 0, "the open question kept the instance alive")
        self.assertFalse(self.main_window_exists())
        self.assertEqual(len(self.wine.reg_query()), 27, "the exit saved the settings")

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
