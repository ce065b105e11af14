"""New players checked by themselves: today's client started with -condebug writes its console into
qconsole.log in the game's folder; the program follows it, and when a player joins it asks for the status
table through the trigger key and shows the listed players, without a typed command."""
import os
import time

import harness
from hlsim import GameTestCase

STATUS = (
    b"hostname:  Auto Check Server\r\n"
    b"tcp/ip  :  127.0.0.1:27015\r\n"
    b"#      name userid uniqueid frag time ping loss adr\r\n"
    b"#  1 \"Old Hand\"   11 STEAM_0:0:777  3 10:02  45    0\r\n"
    b"#  2 \"Listed Guy\"   12 STEAM_0:1:12345  0 00:05  60    0\r\n"
    b"2 users\r\n"
)
CLEAN_STATUS = STATUS.replace(b"STEAM_0:1:12345", b"STEAM_0:1:999")
BLACKLIST = b"banid 0.000 STEAM_0:1:12345 // wallhack\r\n"
HEADER = "[ZV] Zandrovel automatic check: 1 new player"


class AutoCheckTest(GameTestCase):
    def start_both(self, status=STATUS, auto=True):
        self.mod = self.steam_mod_dir()
        self.wine.reg_add("AutoCheck", "REG_DWORD", "1" if auto else "0")
        self.write("blacklist_banned.cfg", BLACKLIST)
        self.write("status.txt", status)
        self.start_zandrovel()
        self.assertTrue(harness.wait_until(lambda: b"exec zv.cfg" in harness.contents(self.path("autoexec.cfg")), 60))
        self.start_game("--status", "status.txt", "--condebug", steam=True)
        self.assertTrue(self.game.wait_line("execing zv.cfg"), self.game.transcript()[-6:])

    def presses(self):
        return [e for e in self.game.events() if e.startswith("key F12")]

    def test_a_listed_player_who_joins_is_shown_without_a_command(self):
        self.start_both()
        self.assertTrue(self.read("zv.cfg").endswith(b"alias zandrovel \"condump\"\r\nbind f12 zvout\r\n"))
        self.assertIn("bind f12 zvout", self.game.events(), "the key is bound from the game's start")
        self.game.send("join Listed Guy")
        self.assertTrue(self.game.wait_line(HEADER, 30), self.game.transcript()[-12:])
        transcript = self.game.transcript()
        start = transcript.index(HEADER)
        self.assertEqual(transcript[start + 1:start + 5], [
            "[ZV] http://www.zandrovel.net - Result (2 players total) :", "",
            "[ZV] #12 Listed Guy (STEAM_0:1:12345) wallhack", "[ZV] 1 player in blacklist_banned.cfg."])
        self.assertFalse([e for e in self.game.events() if e.startswith(("vote", "admin_vote_kick", "say"))])
        self.assertEqual(len(self.presses()), 3, "the request, the second dump, the report")
        self.assertTrue(any(line.endswith("] Zandrovel automatic check: 1 new player") for line in self.log_pane()))
        self.assertIn(b"Zandrovel automatic check: 1 new player\r\n", self.read("Zandrovel.txt"))
        self.stop_both()

    def test_a_clean_player_gets_the_status_request_but_no_report(self):
        self.start_both(status=CLEAN_STATUS)
        self.game.send("joined Clean Guy")
        self.assertTrue(self.game.wait_line("zvauto", 30), self.game.transcript()[-8:])
        self.assertTrue(self.game.wait_event("status replied", 20))
        self.assertTrue(harness.wait_until(lambda: len(self.presses()) >= 2, 20), self.game.events()[-6:])
        time.sleep(3)
        self.assertEqual(len(self.presses()), 2, self.game.events()[-6:])
        self.assertFalse([l for l in self.game.transcript() if "automatic check" in l])
        self.assertFalse(any("automatic check" in line for line in self.log_pane()))
        self.assertFalse(os.path.exists(self.path("Zandrovel.txt")))
        self.stop_both()

    def test_ten_joins_within_two_seconds_make_one_check(self):
        self.start_both(status=CLEAN_STATUS)
        for i in range(10):
            self.game.send("join Player %d" % i)
            time.sleep(0.2)
        self.assertTrue(self.game.wait_line("zvauto", 30), self.game.transcript()[-8:])
        time.sleep(8)
        self.assertEqual(self.game.transcript().count("zvauto"), 1)
        self.stop_both()

    def test_with_the_option_off_no_key_is_pressed(self):
        self.start_both(auto=False)
        self.assertFalse(self.read("zv.cfg").endswith(b"bind f12 zvout\r\n"))
        self.game.send("join Listed Guy")
        self.game.send("map de_dust2")
        self.assertTrue(self.game.wait_line("Server # 1"))
        time.sleep(8)
        self.assertEqual(self.presses(), [])
        self.assertFalse([l for l in self.game.transcript() if "zvauto" in l])
        self.stop_both()

    def test_a_close_during_the_wait_presses_nothing_and_ends_with_0(self):
        self.start_both()
        self.game.send("join Listed Guy")
        self.assertTrue(self.game.wait_line("Listed Guy connected"))
        self.close_main_window(self.program)
        self.assertEqual(self.wait_exit(self.program), 0)
        time.sleep(4)
        self.assertEqual(self.presses(), [])
        self.game.quit()


if __name__ == "__main__":
    harness.main()
