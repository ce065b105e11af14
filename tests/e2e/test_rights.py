"""Zandrovel and the game started with different rights: a game started "as administrator" (elevated) beside
a Zandrovel started normally gets none of Zandrovel's keys on Windows, so the log pane says once what to do;
and a "-close" from a normal start cannot reach an elevated instance, so a message says what to do.
Wine runs every program elevated; "winctl limited" starts Zandrovel with the limited token that User Account
Control links to an elevated one, as a normal start gets it."""
import os

import harness
from hlsim import GameTestCase

HIGHER_RIGHTS = ("ERROR: Half-Life runs with higher rights (as administrator) than Zandrovel, so Windows blocks the "
                 "keys Zandrovel presses in the game. Start both the same way: both as administrator or both "
                 "normally !")
CLOSE_REFUSED = ("ERROR: The running Zandrovel was started with higher rights (as administrator), so it cannot be "
                 "closed from here. Start both the same way: both as administrator or both normally !")


class RightsTest(GameTestCase):
    def start_zandrovel_limited(self, *args):
        exe = self.install(self.mod)
        self.program = self.launch(os.path.join(harness.BIN, "winctl.exe"), "limited", harness.win_path(exe),
                                   *args, cwd=self.mod)
        self.assertEqual(self.message_box(), harness.QUESTION)
        self.answer("No")

    def answer_twice(self):
        """Two answers reach the game through the trigger key."""
        for count in (1, 2):
            self.game.type("zvtime")
            self.assertTrue(self.game._wait(lambda: sum(line.startswith("[ZV] The Time: ")
                                                        for line in self.game.transcript()) >= count, 15),
                            self.game.transcript()[-10:])

    def test_elevated_game_beside_a_normal_start_is_reported_once(self):
        self.mod = self.mod_dir()
        self.start_zandrovel_limited()
        self.start_game()
        self.answer_twice()  # Wine lets the keys through; Windows would not
        self.assertEqual(self.log_pane().count(HIGHER_RIGHTS), 1, self.log_pane()[-8:])
        self.stop_both()

    def test_both_started_the_same_way_log_nothing_of_rights(self):
        self.mod = self.mod_dir()
        self.start_zandrovel()
        self.start_game()
        self.answer_twice()
        self.assertNotIn(HIGHER_RIGHTS, self.log_pane())
        self.stop_both()

    def test_close_request_from_a_normal_start_towards_an_elevated_instance_says_what_to_do(self):
        self.mod = self.mod_dir()
        self.start_zandrovel()
        closer = self.launch(os.path.join(harness.BIN, "winctl.exe"), "limited",
                             harness.win_path(self.path("Zandrovel.exe")), "-close", cwd=self.mod)
        self.assertEqual(self.message_box(), CLOSE_REFUSED)
        self.answer("OK")
        self.assertEqual(closer.wait(30), 1, "-close ends with 0 only when the instance has gone")
        self.assertTrue(self.main_window_exists(), "the elevated instance runs on")
        self.stop_both()


if __name__ == "__main__":
    harness.main()
