"""The dump poller's two ways of noticing a dump, each proven alone: with the 500 ms timer switched off
(ZANDROVEL_DUMP_POLL=watch) the folder watch alone must serve zvtime, a whole check and a dump written into a
sibling folder made after the start; with the notifications switched off (ZANDROVEL_DUMP_POLL=timer) the
timer alone still serves, as it did before the watch."""
import os

import harness
from hlsim import STATUS, GameTestCase

POLLING = "ZANDROVEL_DUMP_POLL"
BLACKLIST = b"banid 0.000 234567 // wallhack\r\n"
COUNT = "[ZV] 1 player in blacklist_banned.cfg."


class DumpWatchTest(GameTestCase):
    def polling(self, way):
        self.addCleanup(self.wine.env.pop, POLLING, None)
        self.wine.env[POLLING] = way

    def answered(self, count):
        return self.game._wait(
            lambda: sum(line.startswith("[ZV] The Time: ") for line in self.game.transcript()) >= count, 20)

    def test_notifications_alone_serve_time_check_and_a_sibling_made_later(self):
        self.polling("watch")
        self.start_with_status(STATUS, files={"blacklist_banned.cfg": BLACKLIST})
        self.game.type("zvtime")
        self.assertTrue(self.answered(1), self.game.events()[-8:])
        self.game.type("zvin")
        self.assertTrue(self.game.wait_line(COUNT, 20), self.game.transcript()[-12:])
        # Early SteamPipe builds wrote the engine's files into a sibling; this one is made while both run.
        self.game.quit()
        hd = os.path.join(os.path.dirname(self.mod), "cstrike_hd")
        os.makedirs(hd)
        self.start_game("--dump-dir", "..\\cstrike_hd")
        self.game.type("zvtime")
        self.assertTrue(self.answered(1), self.game.events()[-8:])
        self.assertIn("condump ..\\cstrike_hd\\condump000.txt", self.game.events())
        self.assertTrue(harness.wait_until(lambda: not os.listdir(hd), 10), os.listdir(hd))
        self.stop_both()

    def test_the_timer_alone_still_serves(self):
        self.polling("timer")
        self.mod = self.mod_dir()
        self.start_zandrovel("-debug")
        self.start_game()
        self.game.type("zvtime")
        self.assertTrue(self.answered(1), self.game.events()[-8:])
        self.game.type("zvtime")
        self.assertTrue(self.answered(2), self.game.events()[-8:])
        self.assertIn("Change notifications switched off: the 500 ms poll alone looks for dumps.", self.log_pane())
        self.stop_both()

    def test_a_dump_held_open_is_taken_once_released_with_both(self):
        self.mod = self.mod_dir()
        self.start_zandrovel("-debug")
        self.start_game("--hold-dump", "700")
        self.game.type("zvtime")
        self.assertTrue(self.answered(1), self.game.events()[-8:])
        self.assertIn("released condump000.txt", self.game.events())
        log = self.log_pane()
        self.assertFalse([line for line in log if "notifications" in line], "the mod directory is watched")
        self.stop_both()


if __name__ == "__main__":
    harness.main()
