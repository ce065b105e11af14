"""zvbans end to end with today's client: the key typed into "Online services ...", the game's status table
with banned, clean and placeholder players, an https test server on loopback that answers as the Steam Web
API does (its certificate from a test authority this Wine prefix trusts for the test), the report in the
game, the log pane and Zandrovel.txt; the requests name only the asked 64-bit ids, a second zvbans sends
none, and the key stands nowhere but in those requests (not in the log pane, the files or the registry in
clear)."""
import os
import time

import harness
from hlsim import TrustedTestAuthorityCase

KEY = "0123456789ABCDEF0123456789abcdef"

STATUS = (
    b"hostname:  Steam Test Server\r\n"
    b"version :  48/1.1.2.7/Stdio 8684 secure  (10)\r\n"
    b"tcp/ip  :  127.0.0.1:27015\r\n"
    b"map     :  de_dust2 at: 0 x, 0 y, 0 z\r\n"
    b"players :  6 active (32 max)\r\n"
    b"\r\n"
    b"#      name userid uniqueid frag time ping loss adr\r\n"
    b"# 1 \"Vac Man\" 12 STEAM_0:1:12345   3 10:02   45    0\r\n"
    b"# 2 \"Clean Guy\" 13 STEAM_0:0:777   0  5:41   60    0\r\n"
    b"# 3 \"HLTV Proxy\" 14 HLTV hltv:0/128 delay:30 1:02:03    0    0\r\n"
    b"# 4 \"Bot Bob\" 15 BOT   1 30:00    0    0\r\n"
    b"# 5 \"Private\" 16 STEAM_1:1:4000   7 1:02:03   30    0\r\n"
    b"#10 \"LAN Guy\" 21 STEAM_ID_LAN   2  0:30    5    0\r\n"
    b"6 users\r\n"
)
# 76561197960265728 + W, W = 2 Z + Y.
VAC_MAN, CLEAN_GUY, PRIVATE = "76561197960290419", "76561197960267282", "76561197960273729"


def ban_entry(steam_id, community, vac, days, game, economy):
    return ('{"SteamId":"%s","CommunityBanned":%s,"VACBanned":%s,"NumberOfVACBans":%d,"DaysSinceLastBan":%d,'
            '"NumberOfGameBans":%d,"EconomyBan":"%s"}' % (steam_id, "true" if community else "false",
                                                           "true" if vac else "false", vac, days, game, economy))


BANS = ('{"players":[%s,%s,%s,%s]}' % (
    ban_entry(VAC_MAN, False, 2, 100, 0, "none"), ban_entry(CLEAN_GUY, False, 0, 0, 0, "none"),
    ban_entry(PRIVATE, True, 0, 20, 1, "probation"),
    ban_entry("76561197999999999", True, 9, 1, 9, "banned"))).encode()  # nobody asked for this one

# Friend lists: Clean Guy's is public and names Vac Man and an absent account that blacklist_banned.cfg
# names; Vac Man's is private, yet he stands in Clean Guy's.
LISTED_ABSENT = "76561197960274212"  # STEAM_0:0:4242
BANNED_LIST = b"banid 0.000 STEAM_0:0:4242 // aimbot\r\n"
FRIENDS = {
    CLEAN_GUY: ('{"friendslist":{"friends":[{"steamid":"%s","relationship":"friend","friend_since":1300000000},'
                '{"steamid":"%s","relationship":"friend","friend_since":1300000000}]}}' % (VAC_MAN, LISTED_ABSENT)
                ).encode(),
    VAC_MAN: b"!status 401",
    PRIVATE: b'{"friendslist":{"friends":[]}}',
}

BAN_LINES = ["#12 Vac Man (STEAM_0:1:12345) 2 VAC bans, last ban 100 days ago, account 1000 days old",
             "#16 Private (STEAM_1:1:4000) 1 game ban, community ban, trade probation, last ban 20 days ago, "
             "private profile"]
REPORT = (["Steam ban records of 3 players :"] + BAN_LINES +
          ["#13 Clean Guy (STEAM_0:0:777) friends with Vac Man (Steam ban), STEAM_0:0:4242 (blacklist_banned.cfg)",
           "2 players with Steam bans.", "1 player with listed friends."])


class SteamBansTest(TrustedTestAuthorityCase):
    def setUp(self):
        super().setUp()
        self.services = harness.Services(self.certificates, "good")
        self.addCleanup(self.services.stop)
        self.wine.env.pop("ZANDROVEL_STEAM_API_KEY", None)
        self.wine.env["ZANDROVEL_STEAM_API_ADDRESS"] = self.services.address

    def dialog(self, *args):
        return self.wine.winctl(*(args[:1] + ("--class", "#32770", "--title", "Online services") + args[1:]))[0]

    def type_key(self, key):
        """Options, "Online services ...": the key into its third field, then OK."""
        self.menu_command("mnuOnlineServices")
        self.assertEqual(self.dialog("find", "--timeout", "20000"), 0)
        self.assertEqual(self.dialog("settext", "--child", "Edit", "--index", "2", "--text", key), 0)
        self.assertEqual(self.dialog("click", "--button", "OK"), 0)

    def back_to_game(self):
        """The dialog took the front: the player switches back to the game before typing."""
        count = self.game.events().count("foreground")
        self.game.foreground()
        self.assertTrue(self.game.wait_events("foreground", count + 1))

    def report_after(self, heading):
        transcript = self.game.transcript()
        start = max(i for i, line in enumerate(transcript) if line == "[ZV] " + heading)
        return transcript[start:start + len(REPORT)]

    def test_zvbans_reports_banned_players_once_asked_and_keeps_the_key_secret(self):
        created = int(time.time()) - 1000 * 86400 - 3600
        self.services.serve("ISteamUser_GetPlayerBans_v1", BANS)
        self.services.serve("ISteamUser_GetPlayerSummaries_v2", (
            '{"response":{"players":[{"steamid":"%s","timecreated":%d,"personaname":"Vac Man"},'
            '{"steamid":"%s","communityvisibilitystate":1}]}}' % (VAC_MAN, created, PRIVATE)).encode())
        for account, answer in FRIENDS.items():
            self.services.serve("ISteamUser_GetFriendList_v1_" + account, answer)
        self.start_with_status(STATUS, steam=True, files={"blacklist_banned.cfg": BANNED_LIST})

        # A key of the wrong form is refused and the dialog stays open; the right one is taken.
        self.type_key("not-a-key")
        self.assertEqual(self.message_box(), "ERROR: A Steam Web API key has 32 hexadecimal digits ! Please enter "
                                             "it as shown on the Steam Web API key page or leave it empty.")
        self.answer("OK")
        self.assertEqual(self.dialog("find"), 0, "the dialog stays open")
        self.assertEqual(self.dialog("settext", "--child", "Edit", "--index", "2", "--text", KEY), 0)
        self.assertEqual(self.dialog("click", "--button", "OK"), 0)
        self.assertEqual(self.dialog("gone", "--timeout", "5000"), 0)
        self.back_to_game()

        self.game.type("zvbans")
        self.assertTrue(self.game.wait_line("[ZV] " + REPORT[-1], 30), (self.game.transcript()[-12:],
                                                                        self.log_pane()[-12:]))
        self.assertIn("[ZV] Checking Steam ban records ...", self.game.transcript())
        self.assertEqual(self.report_after(REPORT[0]), ["[ZV] " + line for line in REPORT])
        self.assertEqual(self.services.requests(),
                         "GET /ISteamUser/GetPlayerBans/v1/?key=%s&steamids=%s%%2C%s%%2C%s HTTP/1.0\n"
                         "GET /ISteamUser/GetPlayerSummaries/v2/?key=%s&steamids=%s%%2C%s HTTP/1.0\n"
                         % (KEY, VAC_MAN, CLEAN_GUY, PRIVATE, KEY, VAC_MAN, PRIVATE) +
                         "".join("GET /ISteamUser/GetFriendList/v1/?key=%s&steamid=%s&relationship=friend HTTP/1.0\n"
                                 % (KEY, account) for account in (VAC_MAN, CLEAN_GUY, PRIVATE)))
        self.assertFalse(any(event.startswith("vote") for event in self.game.events()), "no vote from Steam records")

        # Asked again on the same server: the same report, no request.
        shown = self.game.transcript().count("[ZV] " + REPORT[-1])
        self.game.type("zvbans")
        self.assertTrue(harness.wait_until(
            lambda: self.game.transcript().count("[ZV] " + REPORT[-1]) > shown, 30), self.game.transcript()[-12:])
        self.assertEqual(self.services.requests().count("GET "), 5)

        log = self.log_pane()
        self.assertTrue(all(line in log for line in REPORT), log[-12:])
        self.assertTrue(self.read("Zandrovel.txt").endswith(
            b"127.0.0.1:27015 \"Steam Test Server\"\r\n\r\n" + "\r\n".join(REPORT).encode() + b"\r\n\r\n"))

        # With a key, zvin ends with the Steam section: the ban lines without header and friends.
        section = ["[ZV] " + line for line in BAN_LINES + ["2 players with Steam bans."]]
        self.game.type("zvin")
        self.assertTrue(self.game.wait_line("[ZV] 0 players in blacklist_banned.cfg.", 30), self.game.transcript()[-12:])
        self.assertTrue(harness.wait_until(lambda: self.game.transcript()[-3:] == section, 30),
                        self.game.transcript()[-12:])
        self.assertEqual(self.services.requests().count("GET "), 5, "the records of the last ten minutes")
        self.assertFalse(any(event.startswith("vote") for event in self.game.events()))
        self.stop_both()

        # The key: nowhere in the log pane, the mod directory's files or the registry in clear.
        for spelling in (KEY, KEY.lower(), KEY.upper()):
            self.assertFalse(any(spelling in line for line in log))
            for name in os.listdir(self.mod):
                if os.path.isfile(self.path(name)) and name != "status.txt":
                    self.assertNotIn(spelling.encode(), self.read(name), name)
        values = self.wine.reg_query()
        self.assertEqual(values["SteamApiKey"][0], "REG_BINARY")
        for name, (kind, data) in values.items():
            self.assertNotIn(KEY.lower(), data.lower(), name)
            self.assertNotIn(KEY.encode().hex(), data.lower(), name)
            self.assertNotIn(KEY.encode("utf-16-le").hex(), data.lower(), name)

    def test_without_a_key_and_with_a_refused_key(self):
        # This API refuses every key.
        self.wine.env["ZANDROVEL_STEAM_API_ADDRESS"] = self.services.address + "/status/403"
        self.start_with_status(STATUS, steam=True)
        self.game.type("zvbans")
        no_key = "No Steam Web API key set: please enter yours in Options, Online services ... !"
        self.assertTrue(self.game.wait_line("[ZV] " + no_key, 30), self.game.transcript()[-8:])
        self.assertEqual(self.services.requests(), "", "nothing is sent without a key")

        self.type_key(KEY)
        self.assertEqual(self.dialog("gone", "--timeout", "5000"), 0)
        self.back_to_game()
        self.game.type("zvbans")
        refused = "ERROR: The Steam Web API refused the key ! (HTTP 403) Check it in Options, Steam Web API key ..."
        self.assertTrue(self.game.wait_line("[ZV] " + refused, 30), (self.game.transcript()[-8:], self.log_pane()[-8:]))
        self.assertEqual(self.services.requests().count("GET /status/403/ISteamUser/GetPlayerBans/v1/?key="), 1)
        log = self.log_pane()
        self.assertIn(no_key, log)
        self.assertIn(refused, log)
        self.assertFalse(any(KEY in line for line in log))
        self.assertFalse(os.path.exists(self.path("Zandrovel.txt")), "a failure is not filed")
        self.stop_both()

if __name__ == "__main__":
    harness.main()
