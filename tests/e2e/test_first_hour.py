"""What a new player meets first: a check without a banned list says so in the game instead of reading as a
clean server, and zvhelp prints the command list where the player looks for it, the game's console."""
import harness
from hlsim import STATUS, GameTestCase

NO_LIST = "[ZV] ERROR: Could not load blacklist_banned.cfg from your mod directory !"
HELP = [
    "[ZV] The following commands are available in your Half-Life console:",
    "[ZV] zvin                    displays the result (w/o custom.cfg) only visible for you,",
    "[ZV] zvinc                   displays the custom.cfg result only visible for you,",
    "[ZV] zvsay                   displays the result (w/o custom.cfg) visible for other players,",
    "[ZV] zvsayc                  displays the custom.cfg result visible for other players,",
    "[ZV] zvbans                  displays the Steam ban records only visible for you,",
    "[ZV] zvadd ID NAME           adds a line to custom.cfg,",
    "[ZV] zvmark NUMBER VERDICT   marks a player as cheater, suspicious or trusted (or clear),",
    "[ZV] zvtime                  displays the current time,",
    "[ZV] zvlists                 displays your ban lists and their updates,",
    "[ZV] zvtiger NAME            search for player via GameTiger,",
    "[ZV] zvcondump               keeps a copy of the game console in zvcondump.txt,",
    "[ZV] zvhelp                  shows this list in the game console,",
]


class FirstHourTest(GameTestCase):
    def test_zvin_without_a_banned_list_shows_the_failure_in_the_game(self):
        for steam in (False, True):
            with self.subTest(steam=steam):
                self.start_with_status(STATUS, steam=steam)
                self.assertIn('blacklist_banned.cfg not found. You can download it at '
                              'http://www.blacklist-network.net or with File, '
                              '"Download new blacklist_banned.cfg ...".', self.log_pane())
                self.game.type("zvin")
                self.assertTrue(self.game.wait_line(NO_LIST, 30), self.game.transcript()[-8:])
                transcript = self.game.transcript()
                result = max(i for i, line in enumerate(transcript) if line.startswith("[ZV] ") and "Result (" in line)
                self.assertEqual(transcript[result], "[ZV] http://www.zandrovel.net - Result (4 players total) :")
                self.assertIn(NO_LIST, transcript[result:], "the failure stands in the report")
                self.stop_both()
                self.wine.reg_delete()

    def test_zvhelp_prints_the_command_list_in_the_game(self):
        self.start_with_status(STATUS, steam=True)
        self.game.type("zvhelp")
        self.assertTrue(self.game.wait_line(HELP[-1], 30), self.game.transcript()[-8:])
        transcript = self.game.transcript()
        first = transcript.index(HELP[0])
        shown = [line for line in transcript[first:] if line.startswith("[ZV] ")][:len(HELP)]
        self.assertEqual(shown, HELP)
        self.assertTrue(any(line.endswith("] zvhelp") for line in self.log_pane()))
        self.stop_both()


if __name__ == "__main__":
    harness.main()
