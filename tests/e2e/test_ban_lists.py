"""Ban lists by address end to end, with today's client: two lists (a server's ban file and a JSON player
list) added in the "Ban lists" dialog and fetched over https from a test server whose authority the Wine
prefix trusts; zvin shows a section for each under its title and zvlists tells them; a second start asks
with the copies' validators and keeps them on 304; a host that never answers delays no check."""
import os
import time

import harness
from hlsim import TrustedTestAuthorityCase

STATUS = (
    b"hostname:  Steam Test Server\r\n"
    b"version :  48/1.1.2.7/Stdio 8684 secure  (10)\r\n"
    b"tcp/ip  :  127.0.0.1:27015\r\n"
    b"map     :  de_dust2 at: 0 x, 0 y, 0 z\r\n"
    b"players :  3 active (32 max)\r\n"
    b"\r\n"
    b"#      name userid uniqueid frag time ping loss adr\r\n"
    b"# 1 \"Player One\" 12 STEAM_0:1:12345   3 10:02   45    0\r\n"
    b"# 2 \"Second Man\" 13 STEAM_0:0:777   0  5:41   60    0\r\n"
    b"# 3 \"Clean\" 18 STEAM_0:1:55555   0  0:10   20    0\r\n"
    b"3 users\r\n"
)
BAN_FILE = (b"// written by writeid\r\nbanid 0.0 STEAM_0:1:12345 kick // aimbot\r\n"
            b"banid 0.0 STEAM_0:0:4242\r\n")
JSON_LIST = (b'{"file_info":{"title":"Tool list","authors":["x"]},"players":['
             b'{"steamid":"[U:1:1554]","attributes":["cheater"],"proof":["spinbot on de_dust2"]}]}')


class BanListsTest(TrustedTestAuthorityCase):
    def setUp(self):
        super().setUp()
        # The copies live in the player's own folder of the prefix, beside no test's but this one's.
        harness.forget_user_data()
        self.services = harness.Services(self.certificates, "good")
        self.addCleanup(self.services.stop)
        self.services.serve("banned.cfg", BAN_FILE)
        self.services.serve("players.json", JSON_LIST)

    def url(self, path):
        return self.services.address + path

    def log_has(self, line, timeout=30):
        return harness.wait_until(lambda: line in self.log_pane(), timeout, interval=0.3)

    def add_list(self, title, address):
        self.press_dialog_button("Ban lists", "Add ...")
        self.set_dialog_edit_text("Add ban list", 0, title)
        self.set_dialog_edit_text("Add ban list", 1, address)
        self.assertTrue(self.dialog_box_ticked("Add ban list", "Use this list"))
        self.press_dialog_button("Add ban list", "OK")
        self.assertTrue(self.dialog_gone("Add ban list"))

    def report_after_check(self, last_line):
        self.game.foreground()  # the player is back in the game after the dialog
        self.game.type("zvin")
        self.assertTrue(self.game.wait_line(last_line, 30), self.game.transcript()[-14:])
        transcript = self.game.transcript()
        start = max(i for i, line in enumerate(transcript)
                    if line.startswith("[ZV] Zandrovel %s check on " % harness.VERSION))
        return transcript[start:]

    def test_two_lists_added_in_the_dialog_give_their_sections_and_keep_their_copies(self):
        self.start_with_status(STATUS, steam=True, files={"blacklist_banned.cfg": b"// nobody\r\n"})
        self.menu_command("mnuBanLists")
        self.assertEqual(self.dialog_columns("Ban lists"), ["Title", "Address", "Entries", "Last updated", "State"])
        # An address of another kind is refused and the Add dialog stays open.
        self.press_dialog_button("Ban lists", "Add ...")
        self.set_dialog_edit_text("Add ban list", 1, "ftp://example.org/banned.cfg")
        self.press_dialog_button("Add ban list", "OK")
        self.assertEqual(self.message_box(), "ERROR: A ban list's address starts with https:// or http:// !")
        self.answer("OK")
        self.press_dialog_button("Add ban list", "Cancel")
        self.add_list("Server bans", self.url("/banned.cfg"))
        self.add_list("", self.url("/players.json"))
        self.press_dialog_button("Ban lists", "OK")
        self.assertTrue(self.log_has('Ban list "Server bans" updated: 2 entries.'), self.log_pane()[-8:])
        self.assertTrue(self.log_has('Ban list "Tool list" updated: 1 entry.'), self.log_pane()[-8:])

        report = self.report_after_check("[ZV] 1 player in Tool list.")
        self.assertEqual(report[-8:], ["", "[ZV] 0 players in blacklist_banned.cfg.", "",
                                       "[ZV] #12 Player One (STEAM_0:1:12345) aimbot", "[ZV] 1 player in Server bans.",
                                       "", "[ZV] #13 Second Man (STEAM_0:0:777) spinbot on de_dust2",
                                       "[ZV] 1 player in Tool list."])
        self.game.foreground()
        self.game.type("zvlists")
        self.assertTrue(self.game.wait_line("[ZV] Tool list: 1 entry, updated today", 20), self.game.transcript()[-6:])
        transcript = self.game.transcript()
        first = transcript.index("[ZV] 2 ban lists :")
        self.assertEqual(transcript[first:first + 3], ["[ZV] 2 ban lists :", "[ZV] Server bans: 2 entries, updated today",
                                                       "[ZV] Tool list: 1 entry, updated today"])
        self.stop_both()
        stored = self.wine.reg_query()
        self.assertEqual(stored["BanLists"][0], "REG_MULTI_SZ")

        # The next start sends the copies' validators; the answers are 304 and the copies stay in use.
        before = self.services.requests().count("\n")
        self.start_zandrovel()
        self.start_game("--status", "status.txt", steam=True)
        self.assertTrue(harness.wait_until(lambda: self.services.requests().count("\n") >= before + 2, 30))
        with open(os.path.join(self.services.folder, "conditions.log"), "rb") as log:
            conditions = log.read().decode("latin-1").splitlines()
        later = [line for line in conditions[-2:]]
        for line in later:
            self.assertRegex(line, r'If-None-Match="[0-9a-f]{40}" If-Modified-Since=\w{3}, ')
        report = self.report_after_check("[ZV] 1 player in Tool list.")
        self.assertIn("[ZV] #12 Player One (STEAM_0:1:12345) aimbot", report)
        self.assertFalse([line for line in self.log_pane() if " updated: " in line], "a 304 is no new copy")
        self.stop_both()

    def test_a_host_that_never_answers_delays_no_check(self):
        self.mod = self.steam_mod_dir()
        self.write("status.txt", STATUS)
        self.write("blacklist_banned.cfg", b"// nobody\r\n")
        self.wine.call(["wine", "reg", "add", harness.KEY, "/v", "BanLists", "/t", "REG_MULTI_SZ", "/d",
                        "1\tSilent\t%s" % self.url("/stall"), "/f"])
        self.start_zandrovel()
        self.start_game("--status", "status.txt", steam=True)
        started = time.monotonic()
        report = self.report_after_check('[ZV] ERROR: No copy of the ban list Silent yet ! (not fetched yet)')
        self.assertLess(time.monotonic() - started, 10, "the check waited for the list")
        self.assertIn("[ZV] 0 players in blacklist_banned.cfg.", report)
        self.stop_both()


if __name__ == "__main__":
    harness.main()
