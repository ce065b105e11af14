"""Steam profile addresses pasted where an id is asked for, with today's client: zvadd typed in the game with
a /profiles/ address and with an /id/ address (looked up in an https test server on loopback that answers as
the Steam Web API does, its certificate from a test authority this Wine prefix trusts for the test) writes
the accounts into custom.cfg, where zvinc finds them; the "Search for players" dialog takes an /id/ address."""
import harness
from hlsim import TrustedTestAuthorityCase

KEY = "0123456789abcdef0123456789abcdef"
STATUS = (
    b"hostname:  Steam Test Server\r\n"
    b"version :  48/1.1.2.7/Stdio 8684 secure  (10)\r\n"
    b"tcp/ip  :  127.0.0.1:27015\r\n"
    b"map     :  de_dust2 at: 0 x, 0 y, 0 z\r\n"
    b"players :  2 active (32 max)\r\n"
    b"\r\n"
    b"#      name userid uniqueid frag time ping loss adr\r\n"
    b"# 1 \"Player One\" 12 STEAM_1:1:12345   3 10:02   45    0\r\n"
    b"# 2 \"Ann\" 13 [U:1:3]   0  5:41   60    0\r\n"
    b"2 users\r\n"
)
CUSTOM = b"// custom.cfg\r\n"


class ProfileLinksTest(TrustedTestAuthorityCase):
    def setUp(self):
        super().setUp()
        self.services = harness.Services(self.certificates, "good")
        self.addCleanup(self.services.stop)
        self.services.serve("ISteamUser_ResolveVanityURL_v1",
                            b'{"response":{"steamid":"76561197960290419","success":1}}')
        self.wine.env["ZANDROVEL_STEAM_API_ADDRESS"] = self.services.address
        self.wine.env["ZANDROVEL_STEAM_API_KEY"] = KEY

    def test_zvadd_and_the_manual_search_read_profile_addresses(self):
        self.start_with_status(STATUS, steam=True, files={"custom.cfg": CUSTOM,
                                                          "blacklist_banned.cfg": b"banid 0.0 STEAM_0:1:12345\r\n"})
        self.game.type("zvadd https://steamcommunity.com/id/bob_the_1st/ Bob the smurf")
        self.assertTrue(self.game.wait_line("[ZV] Added line to custom.cfg.", 30), self.game.transcript()[-6:])
        self.game.type("zvadd https://steamcommunity.com/profiles/76561197960265731 Ann again")
        self.assertTrue(harness.wait_until(
            lambda: self.game.transcript().count("[ZV] Added line to custom.cfg.") == 2, 30), self.game.transcript()[-6:])
        self.assertEqual(self.read("custom.cfg"), CUSTOM + b"\r\nSTEAM_0:1:12345 Bob the smurf\r\nSTEAM_0:1:1 Ann again")
        self.assertEqual(self.services.requests(),
                         "GET /ISteamUser/ResolveVanityURL/v1/?key=%s&vanityurl=bob_the_1st HTTP/1.0\n" % KEY)
        self.game.type("zvinc")
        self.assertTrue(self.game.wait_line("[ZV] 2 players in custom.cfg.", 30), self.game.transcript()[-8:])
        transcript = self.game.transcript()
        self.assertIn("[ZV] #12 Player One (STEAM_1:1:12345) Bob the smurf", transcript)
        self.assertIn("[ZV] #13 Ann ([U:1:3]) Ann again", transcript)

        self.menu_command("mnuWONID")
        self.set_dialog_edit_text("Search for players", 0, "https://steamcommunity.com/id/bob_the_1st")
        self.press_dialog_button("Search for players", "Search")
        report = self.message_box().split("\r\n")
        self.assertEqual(report[1:5], ["http://www.zandrovel.net - Result (1 player total):", "",
                                       "(STEAM_0:1:12345)", "1 player in blacklist_banned.cfg."])
        self.answer("OK")
        self.assertEqual(self.services.requests().count("ResolveVanityURL"), 2)
        self.stop_both()


if __name__ == "__main__":
    harness.main()
