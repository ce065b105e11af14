"""Player checks end to end: zvin, zvsay, zvinc and zvadd typed into the simulated game, the report in its
console, the check log Zandrovel.txt, the vote, and crafted names and list comments that must never run as
console commands."""
import os

import harness
from hlsim import STATUS, GameTestCase

# The third player of STATUS carries a second command in his userid (1;admin_vote_kick); his list comment
# tries the same.
EVIL_COMMENT = b"aimbot\"; admin_vote_kick 12; echo \""
BLACKLIST = (
    b"// banned list\r\n"
    b"banid 0.000 234567 // wallhack\r\n"
    b"banid 0.000 345678 // " + EVIL_COMMENT + b"\r\n"
    b"banid 0.000 999001 // somebody else"  # no final line end
)
FRESH_CUSTOM = (b"// custom.cfg\r\n// Please add players in this format:\r\n// WONID Comment\r\n"
                b"// Comment may be any phrase with blanks etc. except //\r\n")

RESULT = "[ZV] http://www.zandrovel.net - Result (4 players total) :"
SECOND_MAN = "#13 Second Man (234567) wallhack"
EVIL = "#1;admin_vote_kick Evil (345678) aimbot; admin_vote_kick 12; echo "  # the quotes are gone
COUNT = "2 players in blacklist_banned.cfg."


class ChecksTest(GameTestCase):
    def start_both(self, settings=(), files=None):
        self.start_with_status(STATUS, settings, files)

    def assert_only_safe_commands(self):
        """Nothing but the program's own commands ran: no unknown command, no vote beyond the one asked for."""
        events = self.game.events()
        self.assertEqual([e for e in events if e.startswith("unknown ")], [], events)
        self.assertEqual([e for e in events if e.startswith("admin_vote_kick")], [], events)
        return [e for e in events if e.startswith("vote")]

    def test_zvin_shows_the_report_logs_it_and_votes_against_the_first_hit(self):
        self.start_both(settings=(("AutoVote", "1"), ("LogIDs", "1")), files={"blacklist_banned.cfg": BLACKLIST})
        self.game.type("zvin")
        self.assertTrue(self.game.wait_line("[ZV] " + COUNT, 20), self.game.transcript()[-12:])
        transcript = self.game.transcript()
        start = max(i for i, line in enumerate(transcript) if line.startswith("[ZV] Zandrovel %s check on " % harness.VERSION))
        self.assertEqual(transcript[start + 1:start + 6], [RESULT, "", "[ZV] " + SECOND_MAN, "[ZV] " + EVIL,
                                                          "[ZV] " + COUNT])
        self.assertTrue(self.game.wait_event("vote 13"), self.game.events())
        self.assertEqual(self.assert_only_safe_commands(), ["vote 13"])

        log = self.read("Zandrovel.txt")
        header = b"Zandrovel.txt - Zandrovel log file\r\n\r\n" + b"-" * 54 + \
            b"\r\n127.0.0.1:27015 \"Check Test Server\"\r\n\r\nZandrovel " + harness.VERSION.encode() + b" check on "
        self.assertTrue(log.startswith(header), log[:200])
        self.assertTrue(log.endswith(
            b"\r\nhttp://www.zandrovel.net - Result (4 players total) :\r\n\r\n"
            b"#13 Second Man (234567) wallhack\r\n"
            b"#1;admin_vote_kick Evil (345678) " + EVIL_COMMENT + b"\r\n" + COUNT.encode() + b"\r\n\r\n"), log)

        # A second check appends to the log; the rows of every status table are in WONIDs.txt once.
        self.game.type("zvin")
        self.assertTrue(self.game._wait(lambda: self.read("Zandrovel.txt").count(b"-" * 54) == 2, 20))
        self.assertEqual(self.read("Zandrovel.txt").count(b"Zandrovel.txt - Zandrovel log file"), 1)
        self.assertEqual(self.read("WONIDs.txt"),
                         b"WONIDs.txt - Zandrovel WONID log file\r\n\r\n123456 Player One\r\n"
                         b"234567 Second Man\r\n345678 Evil\r\n456789 Quiet\r\n")
        self.assertTrue(self.game.wait_events("vote 13", 2), self.game.events())
        log_pane = self.log_pane()
        self.assertIn("Zandrovel.txt written successfully.", log_pane)
        self.assertIn(SECOND_MAN, log_pane)
        self.stop_both()

    def test_crafted_userid_of_the_first_hit_gets_no_vote(self):
        blacklist = b"banid 0.000 345678 // " + EVIL_COMMENT + b"\r\nbanid 0.000 234567 // wallhack\r\n"
        self.start_both(settings=(("AutoVote", "1"), ("AVK", "1")), files={"blacklist_banned.cfg": blacklist})
        self.game.type("zvin")
        self.assertTrue(self.game.wait_line("[ZV] " + COUNT, 20), self.game.transcript()[-12:])
        self.assertTrue(self.game.wait_line("[ZV] " + EVIL))
        self.game.type("zvtime")  # the next answer shows that the report's out.cfg has run completely
        self.assertTrue(self.game.wait_line_starting("[ZV] The Time: ", 15))
        self.assertEqual(self.assert_only_safe_commands(), [])
        self.stop_both()

    def test_zvsay_says_each_line_one_file_at_a_time(self):
        self.start_both(settings=(("AutoVote", "1"),), files={"blacklist_banned.cfg": BLACKLIST})
        self.game.type("zvsay")
        self.assertTrue(self.game.wait_event('say ' + COUNT, 40), self.game.events()[-12:])
        events = self.game.events()
        said = [e for e in events if e.startswith("say ")]
        self.assertEqual(len(said), 5, said)
        self.assertTrue(said[0].startswith('say Zandrovel %s check on ' % harness.VERSION), said)
        self.assertEqual(said[1:], ['say ' + RESULT[5:], 'say ' + SECOND_MAN, 'say ' + EVIL.rstrip(),
                                    'say ' + COUNT])
        # Every said line came in an out.cfg of its own.
        runs = [e for e in events if e == "exec out.cfg" or e.startswith("say ")]
        self.assertEqual(runs[-10:], ["exec out.cfg", said[0], "exec out.cfg", said[1], "exec out.cfg", said[2],
                                      "exec out.cfg", said[3], "exec out.cfg", said[4]])
        self.assertEqual(self.assert_only_safe_commands(), [], "a said report calls no vote")
        self.stop_both()

    def test_zvinc_searches_custom_cfg_and_never_logs_or_votes(self):
        custom = FRESH_CUSTOM + b"456789 camps all round // seen twice\r\n123456\r\n"
        self.start_both(settings=(("AutoVote", "1"),),
                        files={"blacklist_banned.cfg": BLACKLIST, "custom.cfg": custom})
        self.game.type("zvinc")
        self.assertTrue(self.game.wait_line("[ZV] 1 player in custom.cfg.", 20), self.game.transcript()[-12:])
        self.assertIn("[ZV] #15 Quiet (456789) camps all round", self.game.transcript())
        self.game.type("zvtime")
        self.assertTrue(self.game.wait_line_starting("[ZV] The Time: ", 15))
        self.assertEqual(self.assert_only_safe_commands(), [])
        self.assertFalse(os.path.exists(self.path("Zandrovel.txt")))
        self.stop_both()

    def test_zvadd_extends_custom_cfg_and_the_next_zvinc_finds_him(self):
        self.start_both(files={"custom.cfg": FRESH_CUSTOM})
        self.game.type("zvadd 123456 Bob uses an aimbot")
        self.assertTrue(self.game.wait_line("[ZV] Added line to custom.cfg.", 15), self.game.transcript()[-6:])
        self.assertEqual(self.read("custom.cfg"), FRESH_CUSTOM + b"\r\n123456 Bob uses an aimbot")
        self.game.type("zvinc")
        self.assertTrue(self.game.wait_line("[ZV] 1 player in custom.cfg.", 20), self.game.transcript()[-12:])
        self.assertIn("[ZV] #12 Player One (123456) Bob uses an aimbot", self.game.transcript())
        self.game.type("zvadd")
        self.assertTrue(self.game.wait_line("[ZV] Cannot add empty line.", 15))
        self.assertEqual(self.read("custom.cfg"), FRESH_CUSTOM + b"\r\n123456 Bob uses an aimbot")
        self.assertIn("Added line to custom.cfg.", self.log_pane())
        self.stop_both()


if __name__ == "__main__":
    harness.main()
