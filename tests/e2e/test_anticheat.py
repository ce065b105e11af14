"""AntiCheat end to end: a simulated game server announces the test anticheat server, Zandrovel captures the
simulated game screen and uploads it; with AntiCheat off the game is told so and nothing connects."""
import os
import subprocess

import harness
from hlsim import GameTestCase

SERVER = os.environ.get("ZV_ANTICHEAT_SERVER", "")


class AnticheatTest(GameTestCase):
    def start_server(self, accept_ms):
        self.port_file = os.path.join(self.dir, "server.port")
        self.summary_file = os.path.join(self.dir, "server.summary")
        self.jpeg_file = os.path.join(self.dir, "server.jpg")
        self.server = subprocess.Popen([SERVER, self.port_file, self.summary_file, self.jpeg_file, str(accept_ms)])
        self.assertTrue(harness.wait_until(lambda: harness.contents(self.port_file).endswith(b"\n"), 10),
                        "the test server did not start")
        return int(harness.contents(self.port_file))

    def summary(self, timeout):
        self.server.wait(timeout)
        with open(self.summary_file) as source:
            return dict(line.split("=", 1) for line in source.read().splitlines())

    def start_both(self, zvac):
        self.mod = self.mod_dir()
        self.wine.reg_add("ZVAC", "REG_DWORD", "1" if zvac else "0")
        self.start_zandrovel("-debug", asked=not zvac)
        # The game reads its autoexec file once at start: start it after the program has installed zv.cfg.
        self.assertTrue(harness.wait_until(lambda: b"exec zv.cfg" in harness.contents(self.path("autoexec.cfg")), 60))
        self.start_game()
        # A first command binds the trigger key; its answer shows that the program reads the dumps.
        self.game.type("zvtime")
        self.assertTrue(self.game.wait_line_starting("[ZV] The Time: ", 20))

    def announce(self, port):
        self.game.server_print("rididodoTicket-7:127.0.0.1:%d" % port)
        self.game.type("condump")  # the dump that carries the announcement

    def test_announcement_brings_a_screenshot_of_the_game_to_the_server(self):
        port = self.start_server(60000)
        self.start_both(zvac=True)
        self.announce(port)
        got = self.summary(120)
        self.assertEqual(got["accepted"], "1", got)
        self.assertEqual(got["error"], "", got)
        self.assertEqual(got["greeting"], "Zandrovel")
        self.assertEqual(got["ticket"], "Ticket-7")
        self.assertEqual(got["handshake"], "ZvAcShield%sR7x" % harness.VERSION)
        self.assertEqual(got["picture"], "1", got)
        self.assertEqual(got["checksum"], "1", got)
        size = subprocess.run(["identify", "-format", "%w %h %m", self.jpeg_file], capture_output=True, text=True)
        self.assertEqual(size.stdout, "640 510 JPEG", size.stderr)
        self.stop_both()

    def test_with_anticheat_off_the_game_is_told_and_nothing_connects(self):
        port = self.start_server(25000)
        self.start_both(zvac=False)
        self.announce(port)
        self.assertTrue(self.game.wait_line("[ZV] ANTICHEAT INACTIVE !", 20), self.game.transcript()[-8:])
        got = self.summary(60)
        self.assertEqual(got["accepted"], "0", got)
        self.assertIn("ANTICHEAT INACTIVE !", "\n".join(self.log_pane()))
        self.stop_both()

    def tearDown(self):
        server = getattr(self, "server", None)
        if server is not None and server.poll() is None:
            server.kill()
            server.wait()
        super().tearDown()


if __name__ == "__main__":
    harness.main()
