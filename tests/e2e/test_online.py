"""The online services end to end: Zandrovel.exe and the simulated game under Wine, the outside services
played by the test HTTP server on loopback (tests/support/http_server.py): a zvin check against the online
search, the banned-list download, zvtiger, and the signed self-update, accepted and refused; "-close" while the
download waits for a host that never answers, and a host that drips its answer until the request's deadline."""
import os
import socket
import subprocess
import threading
import time

import harness
from harness import QUESTION
from hlsim import STATUS, GameTestCase

ZVSIGN = os.environ.get("ZV_ZVSIGN", "")
UPDATE_QUESTION = ("Version 1.3.041 of Zandrovel is available !\rThe online services are here.\r\r"
                   "The update is not compatible to older Zandrovel versions. Do you want to update ?")


class SlowHost:
    """A host on loopback that takes the connection and the request and then answers nothing (drip=None), or
    a head and then one byte every drip seconds, each gap within the read time-out."""

    def __init__(self, drip=None):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(4)
        self.address = "127.0.0.1:%d" % self.listener.getsockname()[1]
        self.drip = drip
        self.stopped = threading.Event()
        self.requests = []
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        self.listener.settimeout(0.2)
        while not self.stopped.is_set():
            try:
                client, _ = self.listener.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            threading.Thread(target=self.answer, args=(client,), daemon=True).start()

    def answer(self, client):
        with client:
            client.settimeout(5)
            try:
                self.requests.append(client.recv(4096).split(b"\r\n")[0].decode("latin-1"))
                if self.drip is not None:
                    client.sendall(b"HTTP/1.0 200 OK\r\n\r\n")
                while not self.stopped.wait(self.drip or 0.2):
                    if self.drip is not None:
                        client.sendall(b"x")
            except OSError:
                pass

    def stop(self):
        self.stopped.set()
        self.listener.close()
        self.thread.join(5)


class OnlineTest(GameTestCase):
    def setUp(self):
        super().setUp()
        self.services = harness.Services()
        self.saved_env = dict(self.wine.env)
        for service in ("BLACKLIST", "GAMETIGER", "UPDATE"):
            self.wine.env["ZANDROVEL_%s_ADDRESS" % service] = self.services.address
        # No update is offered unless a test serves one.
        self.services.serve("zandrovel.txt", harness.VERSION.encode() + b"\r\n-\r\n")

    def tearDown(self):
        super().tearDown()
        self.wine.env = self.saved_env
        self.services.stop()

    def start(self, settings=(), files=None, game=True):
        self.mod = self.mod_dir()
        for name, kind, value in settings:
            self.wine.reg_add(name, kind, value)
        for name, data in (files or {}).items():
            self.write(name, data)
        self.write("status.txt", STATUS)
        self.start_zandrovel()
        if game:
            self.start_game("--status", "status.txt")

    def log_lines(self):
        """The log pane, or nothing when it cannot be read."""
        code, text = self.wine.winctl("text", "--class", "TfrmZV", "--child", "Edit")
        return text.split("\r\n") if code == 0 else []

    def wait_log(self, line, timeout=20):
        return harness.wait_until(lambda: line in self.log_lines(), timeout, interval=0.3)

    def test_zvin_with_the_online_search_shows_hits_and_details(self):
        self.services.serve("dbrequest.php", b"\r\nfirst//x//\"cheat\"//2026-01-01//\r\nNote: be fair\r\n")
        self.start(settings=(("BrowsePB", "REG_DWORD", "0"), ("BrowseLive", "REG_DWORD", "1"),
                             ("LiveName", "REG_SZ", "me@example.org"), ("LivePass", "REG_SZ", "top secret")))
        self.game.type("zvin")
        self.assertTrue(self.game.wait_line("[ZV] 1 player in online Blacklist.", 30), self.game.transcript()[-12:])
        transcript = self.game.transcript()
        start = transcript.index("[ZV] #13 Second Man (234567)")
        self.assertEqual(transcript[start - 1:start + 4],
                         ["", "[ZV] #13 Second Man (234567)", "[ZV]   first cheat [2026-01-01]",
                          "[ZV] ERROR: Online Blacklist returns: Note: be fair", "[ZV] 1 player in online Blacklist."])
        self.assertIn("GET /dbrequest.php?tool=Zandrovel&name=me%40example.org&pw=top%20secret"
                      "&ids=123456%2C234567%2C345678%2C456789 HTTP/1.0", self.services.requests())
        log = self.log_pane()
        self.assertIn("  first cheat [2026-01-01]", log)
        self.assertFalse(any("top secret" in line or "top%20secret" in line for line in log))
        self.assertNotIn(b"top secret", self.read("Zandrovel.txt"))
        self.stop_both()

    def test_download_replaces_the_list_and_logs_the_count(self):
        self.services.serve("black.list", b"banid 0.000 111 // a\nbanid 0.000 222 // b\n")
        self.start(files={"blacklist_banned.cfg": b"banid 0.000 999 // old\r\n"}, game=False)
        self.menu_command("mnuBLDownload")
        self.assertTrue(self.wait_log("Download complete."), self.log_lines()[-6:])
        self.assertTrue(harness.wait_until(lambda: any(l.endswith(" 2 entries listed.") for l in self.log_lines()), 10,
                                           interval=0.3))
        self.assertEqual(self.read("blacklist_banned.cfg"), b"banid 0.000 111 // a\r\nbanid 0.000 222 // b\r\n")

        os.remove(os.path.join(self.services.folder, "black.list"))
        self.menu_command("mnuBLDownload")
        self.assertTrue(self.wait_log("ERROR while downloading Blacklist ! (\"HTTP/1.0 404 Not Found\")"),
                        self.log_lines()[-6:])
        self.assertEqual(self.read("blacklist_banned.cfg"), b"banid 0.000 111 // a\r\nbanid 0.000 222 // b\r\n")
        self.stop_both()

    def slow_banned_list_host(self, drip=None):
        host = SlowHost(drip)
        self.addCleanup(host.stop)
        self.wine.env["ZANDROVEL_BLACKLIST_ADDRESS"] = host.address
        return host

    def test_close_option_during_a_download_from_a_host_that_never_answers(self):
        host = self.slow_banned_list_host()
        self.start(files={"blacklist_banned.cfg": b"banid 0.000 999 // old\r\n"}, game=False)
        self.menu_command("mnuBLDownload")
        self.assertTrue(harness.wait_until(lambda: host.requests, 10, interval=0.2), "no request arrived")
        # Past the 5 s after which the system counts a window that looks at no message as hung.
        time.sleep(6)
        started = time.monotonic()
        closer = self.wine.run(os.path.join(self.mod, "Zandrovel.exe"), "-close", cwd=self.mod, timeout=90)
        took = time.monotonic() - started
        self.assertEqual(closer.returncode, 0, closer.stdout)
        self.assertLess(took, 8, "-close waited for the request")
        self.assertEqual(self.program.wait(3), 0, "the instance still ran after -close returned")
        self.assertEqual(self.read("blacklist_banned.cfg"), b"banid 0.000 999 // old\r\n")
        self.assertEqual(host.requests, ["GET /black.list?modul=bl-banned HTTP/1.0"])

    def test_a_host_that_drips_its_answer_fails_at_the_requests_deadline(self):
        self.slow_banned_list_host(drip=9)
        self.start(files={"blacklist_banned.cfg": b"banid 0.000 999 // old\r\n"}, game=False)
        started = time.monotonic()
        self.menu_command("mnuBLDownload")
        failure = "ERROR while downloading Blacklist ! (\"Read timed out.\")"
        # The log pane answers while the request waits: the window takes sent messages then.
        self.assertTrue(self.wait_log("Downloading current Blacklist ...", 10), self.log_lines()[-6:])
        self.assertTrue(self.wait_log(failure, 90), self.log_lines()[-6:])
        self.assertGreater(time.monotonic() - started, 55, "it failed before the deadline of 60 s")
        self.assertEqual(self.read("blacklist_banned.cfg"), b"banid 0.000 999 // old\r\n")
        self.stop_both()

    def test_credentials_dialog_shows_the_stored_name_and_cancel_keeps_the_mode(self):
        self.start(settings=(("LiveName", "REG_SZ", "me@example.org"),), game=False)
        self.menu_command("mnuBrowseLive")  # no password yet: the dialog asks for the credentials
        code, text = self.wine.winctl("text", "--class", "#32770", "--title", "Enter registration data",
                                      "--child", "Edit", "--timeout", "20000")
        self.assertEqual((code, text), (0, "me@example.org"))
        code, labels = self.wine.winctl("text", "--class", "#32770", "--title", "Enter registration data")
        self.assertIn("If you enter nonsens, there will be no error message but \"Browse Blacklist-Network online "
                      "search\" won't work !", labels)
        self.assertEqual(self.wine.winctl("click", "--class", "#32770", "--title", "Enter registration data",
                                          "--button", "Cancel")[0], 0)
        self.wine.winctl("gone", "--class", "#32770", "--title", "Enter registration data", "--timeout", "5000")
        self.stop_both()
        values = self.wine.reg_query()
        self.assertEqual(values["BrowseLive"], ("REG_DWORD", "0x0"))
        self.assertEqual(values["BrowsePB"], ("REG_DWORD", "0x1"))

    def test_zvtiger_prints_the_rows(self):
        self.services.serve("search", b"<html>\n<!-- gametiger results -->\n<tr><th>Player</th></tr>\n"
                                      b"<tr><td>Bob</td><td>1</td><td>Fun Server</td><td>2</td><td>de_dust2</td>"
                                      b"<td>12</td></tr>\n</table>\n</html>\n")
        self.start()
        self.game.type("zvtiger Bob")
        self.assertTrue(self.game.wait_line("Bob   Fun Server   de_dust2   12", 30), self.game.transcript()[-8:])
        self.assertIn("[ZV] Player   Server   Map   Count", self.game.transcript())
        self.assertIn("GET /search?game=all&player=Bob HTTP/1.0", self.services.requests())
        self.stop_both()

    # The self-update.
    def signed_update(self, tamper=False):
        """The program itself with a marker appended serves as the new version, signed with a test key."""
        with open(os.path.join(harness.BIN, "Zandrovel.exe"), "rb") as source:
            program = source.read() + b"\0new version marker"
        secret = self.trust_test_signing_key()
        self.services.serve("zvupdate.exe", program)
        subprocess.run([ZVSIGN, "sign", secret, os.path.join(self.services.folder, "zvupdate.exe")], check=True)
        if tamper:
            self.services.serve("zvupdate.exe", program[:-1] + b"X")
        self.services.serve("zandrovel.txt", b"1.3.041\r\n-\r\nThe online services are here.\r\n")
        return program

    def answer_update(self):
        code, text = self.wine.winctl("text", "--class", "#32770", "--title", "Update Zandrovel ?", "--timeout",
                                      "30000")
        self.assertEqual(code, 0, "no update question")
        self.assertEqual(text.replace("\r\n", "\r"), UPDATE_QUESTION.replace("\r\n", "\r"))
        # The next start must not be offered the update again.
        self.services.serve("zandrovel.txt", harness.VERSION.encode() + b"\r\n-\r\n")
        code, _ = self.wine.winctl("click", "--class", "#32770", "--title", "Update Zandrovel ?", "--button", "Yes")
        self.assertEqual(code, 0)

    def test_signed_update_replaces_the_program_and_restarts_it(self):
        program = self.signed_update()
        self.start(game=False)
        self.answer_update()
        # The old process ends, zvupdate.exe copies itself over Zandrovel.exe and starts it; the new one
        # removes zvupdate.exe and greets with its start-up question.
        self.assertEqual(self.wait_exit(self.program, 60), 0)
        self.assertEqual(self.message_box(), QUESTION)
        self.assertTrue(harness.wait_until(lambda: self.read("Zandrovel.exe") == program, 30, interval=0.3))
        self.assertTrue(harness.wait_until(lambda: not os.path.exists(self.path("zvupdate.exe")), 30, interval=0.3))
        self.assertFalse(os.path.exists(self.path("zvupdate.exe.sig")))
        self.answer("No")
        self.assertTrue(self.main_window_exists(10000))
        self.close_main_window()
        self.assertTrue(harness.wait_until(lambda: not self.main_window_exists(), 20, interval=0.3))
        self.assertIn("GET /zvupdate.exe.sig HTTP/1.0", self.services.requests())

    def test_tampered_update_is_refused_and_nothing_starts(self):
        self.signed_update(tamper=True)
        with open(os.path.join(harness.BIN, "Zandrovel.exe"), "rb") as source:
            original = source.read()
        self.start(game=False)
        self.answer_update()
        self.assertTrue(self.wait_log("ERROR while downloading update ! (\"The update's signature is not valid.\")"),
                        self.log_lines()[-6:])
        self.assertFalse(os.path.exists(self.path("zvupdate.exe")))
        self.assertTrue(self.main_window_exists())
        self.stop_both()
        self.assertFalse(self.main_window_exists(3000))
        self.assertEqual(self.read("Zandrovel.exe"), original)


if __name__ == "__main__":
    harness.main()
