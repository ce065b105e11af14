"""The program and the simulated game talk: zv.cfg and autoexec.cfg, dumps taken over, answers in out.cfg and
the trigger key pressed into the game window."""
import os
import time

import harness
from hlsim import GameTestCase

CHECKING = "[ZV] Checking Blacklist (may take a few seconds) ..."


class GameChannelTest(GameTestCase):
    def start_both(self, *game_options, program_args=(), before_game=None):
        """Zandrovel first (it writes zv.cfg and installs it in autoexec.cfg), then the game."""
        self.mod = self.mod_dir()
        if before_game:
            before_game(self.mod)
        self.start_zandrovel(*program_args)
        self.start_game(*game_options)

    def test_zvin_is_answered_and_the_second_dump_follows(self):
        self.start_both()
        self.game.type("zvin")
        self.assertTrue(self.game.wait_line(CHECKING, 15), self.game.transcript())
        # The answer ran through the real key press and made the game dump again, now with the status table.
        self.assertIn("key F12 bound=zvout", self.game.events())
        self.assertTrue(self.game.wait_events("exec out.cfg", 1))
        self.assertTrue(self.game._wait(lambda: sum(e.startswith("condump ") for e in self.game.events()) >= 2, 10))
        # Both dumps were taken over and removed. The program renames a dump to condump.tmp before it reads it
        # and deletes that afterwards, so the folder is looked at until both are gone, not just the first.
        taken = self.path("condump.tmp")
        self.assertTrue(self.game._wait(lambda: not self.game.dumps() and not os.path.exists(taken), 10),
                        (self.game.dumps(), os.path.exists(taken)))
        log = self.log_pane()
        self.assertTrue(any(line.endswith("] zvin") for line in log), log)
        self.stop_both()

    def test_status_that_never_comes_fails_after_the_twentieth_request(self):
        self.start_both("--status-never")
        self.game.type("zvin")
        self.assertTrue(self.game.wait_line("[ZV] ERROR: Status command failed !", 90), self.game.transcript()[-10:])
        self.assertEqual(self.game.transcript().count(CHECKING), 19)
        log = self.log_pane()
        self.assertTrue(log[-1].endswith("] ERROR: Status command failed !") or
                        log[-2].endswith("] ERROR: Status command failed !"), log[-3:])
        self.stop_both()

    def test_announcement_while_anticheat_is_off(self):
        self.start_both()
        # A command earlier in the session has bound the trigger key; "zandrovel" itself only dumps.
        self.game.type("zvtime")
        self.assertTrue(self.game.wait_event("bind f12 zvout"))
        self.assertTrue(self.game.wait_line_starting("[ZV] The Time: ", 15))
        self.game.server_print("rididodoT42:127.0.0.1:5555")
        self.game.type("zandrovel")
        self.assertTrue(self.game.wait_line("[ZV] ANTICHEAT INACTIVE !", 15), self.game.transcript())
        self.assertTrue(any(line.endswith("] ANTICHEAT INACTIVE !") for line in self.log_pane()))
        self.stop_both()

    def test_game_not_in_front_gets_the_file_but_no_key(self):
        self.start_both("--cover")
        self.game.type("zvtime")
        out = self.path("out.cfg")
        self.assertTrue(self.game._wait(lambda: os.path.exists(out) and b"The Time: " in self.read("out.cfg"), 15))
        time.sleep(1.5)
        self.assertFalse([e for e in self.game.events() if e.startswith("key ")], "no key reaches a covered game")
        # The player brings the game to the front and presses the key: the answer waiting in out.cfg runs.
        self.game.foreground()
        self.game.key("F12")
        self.assertTrue(self.game.wait_line_starting("[ZV] The Time: ", 10))
        self.stop_both()

    def test_dump_held_open_is_taken_over_once_released(self):
        self.start_both("--hold-dump", "3000")
        started = time.monotonic()
        self.game.type("zvtime")
        self.assertTrue(self.game.wait_line_starting("[ZV] The Time: ", 20))
        self.assertGreaterEqual(time.monotonic() - started, 3.0)
        self.assertIn("released condump000.txt", self.game.events())
        self.stop_both()

    def test_exit_restores_autoexec_and_command_menu(self):
        menu = b'"1" "Buy" "buy"\r\n"2" "Radio" "radio1"\r\n'

        def game_files(mod):
            with open(os.path.join(mod, "autoexec.cfg"), "wb") as target:
                target.write(b"bind w +forward\r\nexec zv.cfg\r\n")
            with open(os.path.join(mod, "commandmenu.txt"), "wb") as target:
                target.write(menu)

        self.start_both(program_args=("-cmdmenu",), before_game=game_files)
        self.assertEqual(self.read("autoexec.cfg"), b"bind w +forward\r\nexec zv.cfg\r\n")
        running_menu = self.read("commandmenu.txt")
        self.assertTrue(running_menu.startswith(menu))
        self.assertIn(b'"1" "Check Blacklist" "zvin"\r\n', running_menu)
        self.assertTrue(os.path.exists(self.path("zv.cfg")))
        self.stop_both()
        self.assertEqual(self.read("autoexec.cfg"), b"bind w +forward\r\n")
        self.assertEqual(self.read("commandmenu.txt"), menu)
        for gone in ("zv.cfg", "out.cfg", "condump.tmp"):
            self.assertFalse(os.path.exists(self.path(gone)), gone)


if __name__ == "__main__":
    harness.main()
