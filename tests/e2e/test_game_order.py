"""The game and the program out of step: started after the game, the program says how to make the game read
its commands; an answer written while the game is in the background is told in the log pane and pressed once
the game is back in front."""
import harness
from hlsim import STATUS, GameTestCase, Hlsim

ALREADY = "The game was already running: type exec zv.cfg in its console, or restart the game."
NOT_IN_FRONT = "The game is not in front: the answer waits until you press F12 in the game."
RESULT = "[ZV] http://www.zandrovel.net - Result ("


class GameOrderTest(GameTestCase):
    def test_started_after_the_game_says_what_to_do(self):
        self.mod = self.mod_dir()
        self.game = Hlsim(self.wine, self.mod)
        self.game.start()
        self.running.append(self.game.process)
        self.start_zandrovel()
        self.assertTrue(harness.wait_until(lambda: ALREADY in self.log_pane(), 10), self.log_pane()[-6:])
        self.assertEqual(self.log_pane().count(ALREADY), 1)
        # The game reads the commands once the player types what the line says.
        self.game.type("exec zv.cfg")
        self.game.type("zvtime")
        self.assertTrue(self.game.wait_line_starting("[ZV] ", 30), self.game.transcript()[-8:])
        self.stop_both()

        # Started before the game: nothing to say.
        self.start_zandrovel()
        self.start_game()
        self.assertNotIn(ALREADY, self.log_pane())
        self.stop_both()

    def test_an_answer_waits_for_the_game_and_is_pressed_when_it_is_back(self):
        self.start_with_status(STATUS)
        self.game.cover()  # another window over the game
        self.assertTrue(self.game.wait_event("cover"))
        self.game.type("zvin")
        self.assertTrue(harness.wait_until(lambda: NOT_IN_FRONT in self.log_pane(), 30), self.log_pane()[-6:])
        self.assertFalse(any(line.startswith("key F12") for line in self.game.events()), self.game.events())
        self.assertFalse(any(line.startswith(RESULT) for line in self.game.transcript()))

        # Back in the game within 30 s: the key is pressed then, and the check goes on to its report.
        self.game.foreground()
        self.assertTrue(self.game.wait_line_starting(RESULT, 30), self.game.transcript()[-8:])
        self.assertTrue(any(line.startswith("key F12") for line in self.game.events()), self.game.events())
        self.assertEqual(self.log_pane().count(NOT_IN_FRONT), 1, "told once, for the one answer")
        self.stop_both()


if __name__ == "__main__":
    harness.main()
