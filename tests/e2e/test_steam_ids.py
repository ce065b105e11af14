"""Checks against today's Steam client end to end: its status rows carry Steam ids, placeholders and an HLTV
row without an address column; the lists name each account in any of its four spellings, and the report
shows the id as the status table has it."""
import harness
from hlsim import GameTestCase

STATUS = (
    b"hostname:  Steam Test Server\r\n"
    b"version :  48/1.1.2.7/Stdio 8684 secure  (10)\r\n"
    b"tcp/ip  :  127.0.0.1:27015\r\n"
    b"map     :  de_dust2 at: 0 x, 0 y, 0 z\r\n"
    b"players :  9 active (32 max)\r\n"
    b"\r\n"
    b"#      name userid uniqueid frag time ping loss adr\r\n"
    b"# 1 \"Player One\" 12 STEAM_0:1:12345   3 10:02   45    0\r\n"
    b"# 2 \"Second Man\" 13 STEAM_0:0:777   0  5:41   60    0\r\n"
    b"# 3 \"HLTV Proxy\" 14 HLTV hltv:0/128 delay:30 1:02:03    0    0\r\n"
    b"# 4 \"Bot Bob\" 15 BOT   1 30:00    0    0\r\n"
    b"# 5 \"Third\" 16 STEAM_0:1:4000   7 1:02:03   30    0\r\n"
    b"# 6 \"Fourth\" 17 STEAM_0:0:999   2  0:45   50    0\r\n"
    b"# 7 \"Clean\" 18 STEAM_0:1:55555   0  0:10   20    0\r\n"
    b"# 8 \"Smurf\" 19 STEAM_1:1:777   0  0:05   25    0\r\n"
    b"#10 \"LAN Guy\" 21 STEAM_ID_LAN   2  0:30    5    0\r\n"
    b"9 users\r\n"
)
# One account in each spelling (W = 2 Z + Y): STEAM_1 for STEAM_0:1:12345, [U:1:1554] for STEAM_0:0:777,
# 76561197960265728 + 8001 for STEAM_0:1:4000, and STEAM_0:0:999 as it is. The placeholders name nobody, and
# [U:1:111112] is one off Clean's 111111.
BLACKLIST = (
    b"// banned list\r\n"
    b"banid 0.000 STEAM_1:1:12345 // universe one\r\n"
    b"banid 0.000 [U:1:1554] // bracketed\r\n"
    b"banid 0.000 76561197960273729 // sixty-four\r\n"
    b"banid 0.000 STEAM_0:0:999 // plain\r\n"
    b"banid 0.000 STEAM_ID_LAN // everybody on a LAN\r\n"
    b"banid 0.000 BOT // bots\r\n"
    b"banid 0.000 HLTV\r\n"
    b"banid 0.000 [U:1:111112] // one off\r\n"
)
FRESH_CUSTOM = (b"// custom.cfg\r\n// Please add players in this format:\r\n// WONID Comment\r\n"
                b"// Comment may be any phrase with blanks etc. except //\r\n")

RESULT = "[ZV] http://www.zandrovel.net - Result (9 players total) :"
HITS = ["#12 Player One (STEAM_0:1:12345) universe one", "#13 Second Man (STEAM_0:0:777) bracketed",
        "#16 Third (STEAM_0:1:4000) sixty-four", "#17 Fourth (STEAM_0:0:999) plain"]
COUNT = "4 players in blacklist_banned.cfg."


class SteamIdsTest(GameTestCase):
    def start_both(self, settings=(), files=None):
        self.start_with_status(STATUS, settings, files, steam=True)

    def test_zvin_names_exactly_the_listed_accounts_and_the_log_leaves_out_placeholders(self):
        self.start_both(settings=(("AutoVote", "1"), ("LogIDs", "1")), files={"blacklist_banned.cfg": BLACKLIST})
        self.game.type("zvin")
        self.assertTrue(self.game.wait_line("[ZV] " + COUNT, 20), self.game.transcript()[-14:])
        transcript = self.game.transcript()
        start = max(i for i, line in enumerate(transcript) if line.startswith("[ZV] Zandrovel %s check on " % harness.VERSION))
        self.assertEqual(transcript[start + 1:start + 8], [RESULT, ""] + ["[ZV] " + hit for hit in HITS] +
                         ["[ZV] " + COUNT])
        self.assertTrue(self.game.wait_event("vote 12"), self.game.events())
        log = self.read("Zandrovel.txt")
        self.assertIn(b"127.0.0.1:27015 \"Steam Test Server\"\r\n", log)
        self.assertTrue(log.endswith("\r\n".join(HITS + [COUNT]).encode() + b"\r\n\r\n"), log[-300:])
        self.assertEqual(self.read("WONIDs.txt"),
                         b"WONIDs.txt - Zandrovel WONID log file\r\n\r\n"
                         b"STEAM_0:1:12345 Player One\r\nSTEAM_0:0:777 Second Man\r\nSTEAM_0:1:4000 Third\r\n"
                         b"STEAM_0:0:999 Fourth\r\nSTEAM_0:1:55555 Clean\r\nSTEAM_1:1:777 Smurf\r\n")
        self.stop_both()

    def test_zvsay_says_them(self):
        self.start_both(files={"blacklist_banned.cfg": BLACKLIST})
        self.game.type("zvsay")
        self.assertTrue(self.game.wait_event('say ' + COUNT, 40), self.game.events()[-12:])
        said = [e for e in self.game.events() if e.startswith("say ")]
        self.assertEqual(said[1:], ['say ' + RESULT[5:]] + ['say ' + hit for hit in HITS] + ['say ' + COUNT])
        self.stop_both()

    def test_zvinc_finds_a_bracketed_entry_and_zvadd_adds_a_steam_id(self):
        custom = FRESH_CUSTOM + b"[U:1:111111] camps all round\r\n"
        self.start_both(files={"custom.cfg": custom})
        self.game.type("zvinc")
        self.assertTrue(self.game.wait_line("[ZV] 1 player in custom.cfg.", 20), self.game.transcript()[-12:])
        self.assertIn("[ZV] #18 Clean (STEAM_0:1:55555) camps all round", self.game.transcript())

        self.game.type("zvadd STEAM_0:1:777 smurf")
        self.assertTrue(self.game.wait_line("[ZV] Added line to custom.cfg.", 15), self.game.transcript()[-6:])
        self.assertEqual(self.read("custom.cfg"), custom + b"\r\nSTEAM_0:1:777 smurf")
        self.game.type("zvinc")
        self.assertTrue(self.game.wait_line("[ZV] 2 players in custom.cfg.", 20), self.game.transcript()[-12:])
        # STEAM_1:1:777 is the same account; Second Man's STEAM_0:0:777 is another one.
        self.assertIn("[ZV] #19 Smurf (STEAM_1:1:777) smurf", self.game.transcript())
        self.assertNotIn("[ZV] #13 Second Man (STEAM_0:0:777) smurf", self.game.transcript())
        self.stop_both()


if __name__ == "__main__":
    harness.main()
