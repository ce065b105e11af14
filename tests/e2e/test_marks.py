"""The player's own marks end to end, with today's client: zvmark typed into the game marks players by the
number status shows; zvin begins with the marks section; a player named by blacklist_banned.cfg but trusted
is told as such, gets no vote and is not said by zvsay; File, "Export my marks ..." writes a JSON player list
through the save dialog, which, served over https on loopback, is then added as a ban list and named in a
check's section of its own."""
import json
import os

import harness
from hlsim import TrustedTestAuthorityCase

STATUS = (
    b"hostname:  Steam Test Server\r\n"
    b"version :  48/1.1.2.7/Stdio 8684 secure  (10)\r\n"
    b"tcp/ip  :  127.0.0.1:27015\r\n"
    b"map     :  de_dust2 at: 0 x, 0 y, 0 z\r\n"
    b"players :  4 active (32 max)\r\n"
    b"\r\n"
    b"#      name userid uniqueid frag time ping loss adr\r\n"
    b"# 1 \"Player One\" 12 STEAM_0:1:12345   3 10:02   45    0\r\n"
    b"# 2 \"Second Man\" 13 STEAM_0:0:777   0  5:41   60    0\r\n"
    b"# 3 \"Third\" 14 STEAM_1:1:999   2  3:00   50    0\r\n"
    b"# 4 \"Clean\" 18 STEAM_0:1:55555   0  0:10   20    0\r\n"
    b"4 users\r\n"
)
# The second man is named here in another spelling than the server's; the first one named is the one trusted.
BLACKLIST = b"banid 0.000 [U:1:1554] // wallhack\r\nbanid 0.000 STEAM_0:1:999 // speedhack\r\n"

MARKED = "Marked #12 Player One (STEAM_0:1:12345) as cheater: aimbot"
TRUSTED = "Marked #13 Second Man (STEAM_0:0:777) as trusted: checked him on stream"
MARKS_SECTION = ["", "#12 Player One (STEAM_0:1:12345) cheater: aimbot", "1 player marked by you."]
BANNED_SECTION = ["", "#13 Second Man (STEAM_0:0:777) wallhack - trusted by you",
                  "#14 Third (STEAM_1:1:999) speedhack", "2 players in blacklist_banned.cfg."]
HEADER = "Zandrovel %s check on " % harness.VERSION
RESULT = "http://www.zandrovel.net - Result (4 players total) :"


class MarksTest(TrustedTestAuthorityCase):
    def setUp(self):
        super().setUp()
        # The marks (and the copies of ban lists) live in the player's own folder of the prefix.
        harness.forget_user_data()
        self.services = harness.Services(self.certificates, "good")
        self.addCleanup(self.services.stop)

    def marks_file(self):
        found = [os.path.join(folder, "marks.json") for folder in harness.user_data_folders()
                 if os.path.exists(os.path.join(folder, "marks.json"))]
        self.assertEqual(len(found), 1, found)
        with open(found[0], "rb") as source:
            return json.loads(source.read())

    def back_to_game(self):
        """A dialog took the front: the player switches back to the game before typing."""
        count = self.game.events().count("foreground")
        self.game.foreground()
        self.assertTrue(self.game.wait_events("foreground", count + 1))

    def mark(self, typed, answer):
        self.game.type(typed)
        self.assertTrue(self.game.wait_line("[ZV] " + answer, 20), (self.game.transcript()[-8:], self.log_pane()[-8:]))

    def last_report(self, last_line, command="zvin"):
        """Types the check and gives the game's lines of its report, from its first line to last_line."""
        shown = self.game.transcript().count("[ZV] " + last_line)
        self.game.type(command)
        self.assertTrue(self.game._wait(lambda: self.game.transcript().count("[ZV] " + last_line) > shown, 30),
                        (self.game.transcript()[-14:], self.log_pane()[-14:]))
        transcript = self.game.transcript()
        start = max(i for i, line in enumerate(transcript) if line.startswith("[ZV] " + HEADER))
        end = max(i for i, line in enumerate(transcript) if line == "[ZV] " + last_line)
        return [line[5:] if line.startswith("[ZV] ") else line for line in transcript[start:end + 1]]

    def test_marks_in_the_check_the_trusted_rule_and_the_export_read_back_as_a_ban_list(self):
        self.start_with_status(STATUS, settings=(("AutoVote", "1"),), steam=True,
                               files={"blacklist_banned.cfg": BLACKLIST})
        self.mark("zvmark 12 cheater aimbot", MARKED)
        self.mark("zvmark #13 trusted checked him on stream", TRUSTED)
        log = self.log_pane()
        self.assertIn(MARKED, log)
        self.assertIn(TRUSTED, log)
        stored = self.marks_file()
        self.assertEqual([(p["steamid"], p["attributes"], p["proof"], p["last_seen"]["player_name"])
                          for p in stored["players"]],
                         [("[U:1:24691]", ["cheater"], ["aimbot"], "Player One"),
                          ("[U:1:1554]", ["trusted"], ["checked him on stream"], "Second Man")])

        # zvin: the marks first, then the banned list with the trusted player told as such; the vote goes
        # against the first player found that is not trusted.
        report = self.last_report(BANNED_SECTION[-1])
        self.assertEqual(report[1:], [RESULT] + MARKS_SECTION + BANNED_SECTION)
        self.assertTrue(self.game.wait_event("vote 14", 20), self.game.events()[-8:])
        self.assertEqual([e for e in self.game.events() if e.startswith("vote")], ["vote 14"])

        # zvsay: neither the marks nor the trusted player's line; the count lines stay as they are.
        said_before = len([e for e in self.game.events() if e.startswith("say ")])
        self.game.type("zvsay")
        self.assertTrue(self.game._wait(lambda: self.game.events().count("say " + BANNED_SECTION[-1]) == 1, 40),
                        self.game.events()[-12:])
        said = [e[4:] for e in self.game.events() if e.startswith("say ")][said_before:]
        self.assertTrue(said[0].startswith(HEADER), said)
        self.assertEqual(said[1:], [RESULT, "#14 Third (STEAM_1:1:999) speedhack", "2 players in blacklist_banned.cfg."])
        self.assertEqual([e for e in self.game.events() if e.startswith("vote")], ["vote 14"], "a said report votes not")

        # File, "Export my marks ...": saved straight into the folder the https test server serves.
        exported = os.path.join(self.services.folder, "my-marks.json")
        self.menu_command("mnuExportMarks")
        self.set_dialog_edit_text("Export my marks", 0, harness.win_path(exported))
        self.press_dialog_button("Export my marks", "Save")
        self.assertTrue(self.dialog_gone("Export my marks"))
        self.assertTrue(harness.wait_until(lambda: os.path.exists(exported), 10), self.log_pane()[-6:])
        with open(exported, "rb") as source:
            shared = json.loads(source.read())
        self.assertEqual(shared["file_info"], {"title": "my-marks", "authors": ["Zandrovel player"]})
        self.assertEqual([(p["steamid"], p["attributes"]) for p in shared["players"]], [("[U:1:24691]", ["cheater"])],
                         "trusted marks are never exported")

        # A friend adds it by its address: its own title names its section.
        self.menu_command("mnuBanLists")
        self.press_dialog_button("Ban lists", "Add ...")
        self.set_dialog_edit_text("Add ban list", 1, self.services.address + "/my-marks.json")
        self.press_dialog_button("Add ban list", "OK")
        self.assertTrue(self.dialog_gone("Add ban list"))
        self.press_dialog_button("Ban lists", "OK")
        self.assertTrue(harness.wait_until(lambda: 'Ban list "my-marks" updated: 1 entry.' in self.log_pane(), 30,
                                           interval=0.3), self.log_pane()[-8:])
        self.back_to_game()
        report = self.last_report("1 player in my-marks.")
        self.assertEqual(report[1:], [RESULT] + MARKS_SECTION + BANNED_SECTION +
                         ["", "#12 Player One (STEAM_0:1:12345) aimbot", "1 player in my-marks."])
        self.assertIn("GET /my-marks.json HTTP/1.0", self.services.requests())
        self.stop_both()

    def test_wrong_numbers_and_a_note_that_carries_commands(self):
        self.start_with_status(STATUS, settings=(("AutoVote", "1"),), steam=True,
                               files={"blacklist_banned.cfg": b"// nobody\r\n"})
        self.mark("zvmark 99 cheater aimbot", "ERROR: No player #99 on this server !")
        self.mark("zvmark 12 banned aimbot", "ERROR: Type zvmark NUMBER cheater, suspicious, trusted or clear, then a note !")
        self.mark("zvmark 12 clear", "#12 Player One (STEAM_0:1:12345) has no mark.")
        # Quoted, the rest of the line is one argument to the game; the note keeps it as text.
        note = "wall; admin_vote_kick 12 // seen twice"
        marked = "Marked #18 Clean (STEAM_0:1:55555) as suspicious: " + note
        self.mark('zvmark 18 suspicious "%s"' % note, marked)
        report = self.last_report("1 player marked by you.")
        self.assertEqual(report[1:], [RESULT, "", "#18 Clean (STEAM_0:1:55555) suspicious: " + note,
                                      "1 player marked by you."])
        self.mark("zvmark 18 clear", "Mark of #18 Clean (STEAM_0:1:55555) removed.")
        self.assertEqual(self.marks_file()["players"], [])
        events = self.game.events()
        self.assertEqual([e for e in events if e.startswith(("unknown ", "admin_vote_kick", "vote"))], [], events)
        self.assertIn("ERROR: No player #99 on this server !", self.log_pane())
        self.stop_both()


if __name__ == "__main__":
    harness.main()
