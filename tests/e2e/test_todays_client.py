"""Today's Steam client: its game window is an "SDL_app" window made by hl.exe that reads keys by scan code,
beside Steam's own "SDL_app" window in another process. The program answers the game, presses no key into
Steam's window, takes no dump while only Steam's window is there, and AntiCheat photographs today's window."""
import os
import subprocess
import time

import harness
from hlsim import GameTestCase

SERVER = os.environ.get("ZV_ANTICHEAT_SERVER", "")
FOUND = 'Game window found: Half-Life Steam client (window class "SDL_app" of hl.exe)'


class TodaysClientTest(GameTestCase):
    def start_both(self, *program_args, asked=True):
        self.mod = self.steam_mod_dir()
        self.start_zandrovel(*program_args, asked=asked)
        self.assertTrue(harness.wait_until(lambda: b"exec zv.cfg" in harness.contents(self.path("autoexec.cfg")), 60))
        self.start_game(steam=True)

    def test_the_game_is_answered_through_its_sdl_window(self):
        self.start_both("-debug")
        self.game.type("zvtime")
        self.assertTrue(self.game.wait_line_starting("[ZV] The Time: ", 20), self.game.transcript()[-8:])
        events = self.game.events()
        self.assertIn("key F12 bound=zvout", events)
        # The program's key carries its scan code; the SDL window drops keys without one.
        self.assertFalse([e for e in events if "ignored" in e], events)
        self.game.type("zvtime")
        self.assertTrue(self.game._wait(
            lambda: sum(l.startswith("[ZV] The Time: ") for l in self.game.transcript()) >= 2, 20))
        log = self.log_pane()
        self.assertEqual(log.count(FOUND), 1, [l for l in log if "Game window" in l])
        # The simulated SDL window does drop a key without a scan code.
        self.game.send("key-noscan F12")
        self.assertTrue(self.game.wait_event("key F12 ignored (scan code 0)"), self.game.events()[-4:])
        self.stop_both()

    def test_steams_window_in_front_gets_no_key_and_the_answer_waits_for_the_player(self):
        self.start_both()
        self.game.type("zvtime")  # binds the trigger key
        self.assertTrue(self.game.wait_line_starting("[ZV] The Time: ", 20))
        keys_before = [e for e in self.game.events() if e.startswith("key ")]
        standin = self.start_steam_window()
        os.remove(self.path("out.cfg"))
        self.game.type("zvtime")
        # The dump is taken (the game is there) and the answer written, but no key goes anywhere.
        self.assertTrue(harness.wait_until(
            lambda: not self.game.dumps() and b"The Time" in harness.contents(self.path("out.cfg")), 20),
            self.game.events()[-6:])
        time.sleep(2)
        self.assertEqual([e for e in self.game.events() if e.startswith("key ")], keys_before)
        self.assertNotIn(b"key F", harness.contents(standin))
        # The player comes back to the game and presses the key: the waiting answer shows.
        self.game.foreground()
        self.game.key("F12")
        self.assertTrue(self.game._wait(
            lambda: sum(l.startswith("[ZV] The Time: ") for l in self.game.transcript()) >= 2, 20))
        self.stop_both()

    def test_without_the_game_steams_window_takes_no_dump(self):
        self.mod = self.steam_mod_dir()
        self.start_steam_window()
        self.start_zandrovel()
        self.assertTrue(harness.wait_until(lambda: b"exec zv.cfg" in harness.contents(self.path("autoexec.cfg")), 60))
        self.write("condump000.txt", b"zvtime\r\n")
        time.sleep(3)
        self.assertTrue(os.path.exists(self.path("condump000.txt")), "no game, so the dump waits")
        self.assertFalse(os.path.exists(self.path("out.cfg")))
        # Once the game is there the waiting dump is served.
        self.start_game(steam=True)
        self.assertTrue(harness.wait_until(lambda: b"The Time" in harness.contents(self.path("out.cfg")), 20))
        self.stop_both()

    def test_a_dump_written_into_a_sibling_folder_is_served(self):
        # Early SteamPipe builds wrote the files of the engine into the first folder of the search path.
        self.mod = self.steam_mod_dir()
        hd = os.path.join(os.path.dirname(self.mod), "cstrike_hd")
        os.makedirs(hd)
        self.start_zandrovel()
        self.assertTrue(harness.wait_until(lambda: b"exec zv.cfg" in harness.contents(self.path("autoexec.cfg")), 60))
        self.start_game("--dump-dir", "..\\cstrike_hd", steam=True)
        self.game.type("zvtime")
        self.assertTrue(self.game.wait_line_starting("[ZV] The Time: ", 20), self.game.events()[-8:])
        self.assertIn("condump ..\\cstrike_hd\\condump000.txt", self.game.events())
        self.assertTrue(harness.wait_until(lambda: not os.listdir(hd), 10), os.listdir(hd))
        self.stop_both()

    def test_anticheat_photographs_todays_window(self):
        port_file = os.path.join(self.dir, "server.port")
        summary_file = os.path.join(self.dir, "server.summary")
        jpeg_file = os.path.join(self.dir, "server.jpg")
        server = subprocess.Popen([SERVER, port_file, summary_file, jpeg_file, "60000"])
        self.addCleanup(lambda: server.poll() is None and (server.kill(), server.wait()))
        self.assertTrue(harness.wait_until(lambda: harness.contents(port_file).endswith(b"\n"), 10))
        port = int(harness.contents(port_file))
        self.wine.reg_add("ZVAC", "REG_DWORD", "1")
        self.start_both("-debug", asked=False)
        self.game.type("zvtime")
        self.assertTrue(self.game.wait_line_starting("[ZV] The Time: ", 20))
        self.game.server_print("rididodoTicket-9:127.0.0.1:%d" % port)
        self.game.type("condump")
        server.wait(120)
        with open(summary_file) as source:
            got = dict(line.split("=", 1) for line in source.read().splitlines())
        self.assertEqual(got["accepted"], "1", got)
        self.assertEqual(got["ticket"], "Ticket-9")
        self.assertEqual(got["picture"], "1", got)
        self.stop_both()


if __name__ == "__main__":
    harness.main()
