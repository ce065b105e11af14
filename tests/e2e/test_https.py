"""The online services over https end to end: Zandrovel.exe under Wine asks an https test server on
loopback whose certificate comes from a test authority that this Wine prefix trusts for the test's run
(winctl trust-root): the signed update offered, downloaded, verified and started from https; a host whose
certificate no trusted authority issued refused with its reason and nothing written; the banned list
downloaded from an https address set in "Online services ..."; and the Schannel client in-process
(tests/win32/tls_test.cpp)."""
import os
import subprocess

import harness
from harness import QUESTION
from hlsim import TrustedTestAuthorityCase

ZVSIGN = os.environ.get("ZV_ZVSIGN", "")
UPDATE_QUESTION = ("Version 1.3.041 of Zandrovel is available !\rFetched over https.\r\r"
                   "The update is not compatible to older Zandrovel versions. Do you want to update ?")


class HttpsTest(TrustedTestAuthorityCase):
    def serve_https(self, stem):
        services = harness.Services(self.certificates, stem)
        self.addCleanup(services.stop)
        return services

    def log_lines(self):
        code, text = self.wine.winctl("text", "--class", "TfrmZV", "--child", "Edit")
        return text.split("\r\n") if code == 0 else []

    def wait_log(self, line, timeout=30):
        return harness.wait_until(lambda: line in self.log_lines(), timeout, interval=0.3)

    def start(self):
        self.mod = self.mod_dir()
        self.start_zandrovel()

    def run_schannel_client_in_process(self, windows, credentials):
        """Runs tests/win32/tls_test.cpp with Wine reporting the given Windows version to it alone, so that
        its https requests take the credential structure of that version."""
        services = self.serve_https("good")
        services.serve("zandrovel.txt", b"1.3.041\r\n-\r\n")
        services.serve("answer.txt", b"a1//a2//a3//a4//\nb1//b2//b3//b4//\n")
        self.wine.env["ZV_HTTPS_URL"] = services.address
        # The plain http server, for a close during a wait without TLS.
        plain = harness.Services()
        self.addCleanup(plain.stop)
        self.wine.env["ZV_HTTP_URL"] = "http://" + plain.address
        for name in ("ZV_HTTPS_URL", "ZV_HTTP_URL"):
            self.addCleanup(self.wine.env.pop, name, None)
        key = r"HKCU\Software\Wine\AppDefaults\zv_win32_tls_tests.exe"
        self.addCleanup(self.wine.call, ["wine", "reg", "delete", key, "/f"])
        self.assertEqual(self.wine.call(["wine", "reg", "add", key, "/v", "Version", "/d", windows, "/f"]).returncode,
                         0)
        result = self.wine.run(os.path.join(harness.BIN, "zv_win32_tls_tests.exe"), cwd=self.dir, timeout=120)
        output = result.stdout.decode("latin-1")
        self.assertEqual(result.returncode, 0, output)
        self.assertIn("TLS stream credentials: %s\n" % credentials, output.replace("\r\n", "\n"))
        self.assertIn("PASSED: 0 failure(s)", output)

    def test_schannel_client_in_process(self):
        """tests/win32/tls_test.cpp: a body, a close during a wait, a silent handshake, a plain answer, an
        answer without a length cut by a proxy and one ended by the server's close_notify, with SCHANNEL_CRED
        as on Windows 7; both credential structures taken; a refused handshake's status in the debug output."""
        self.run_schannel_client_in_process("win7", "SCHANNEL_CRED")

    def test_schannel_client_in_process_with_sch_credentials(self):
        """The same with SCH_CREDENTIALS (TLS 1.2 and 1.3), as on Windows 10 1809 and later."""
        self.run_schannel_client_in_process("win10", "SCH_CREDENTIALS")

    def test_signed_update_from_https_is_offered_downloaded_verified_and_started(self):
        services = self.serve_https("good")
        with open(os.path.join(harness.BIN, "Zandrovel.exe"), "rb") as source:
            program = source.read() + b"\0https version marker"
        services.serve("zvupdate.exe", program)
        subprocess.run([ZVSIGN, "sign", self.trust_test_signing_key(), os.path.join(services.folder, "zvupdate.exe")],
                       check=True)
        services.serve("zandrovel.txt", b"1.3.041\r\n-\r\nFetched over https.\r\n")
        self.wine.env["ZANDROVEL_UPDATE_ADDRESS"] = services.address
        self.start()
        code, text = self.wine.winctl("text", "--class", "#32770", "--title", "Update Zandrovel ?", "--timeout",
                                      "30000")
        self.assertEqual(code, 0, self.log_lines()[-6:])
        self.assertEqual(text.replace("\r\n", "\r"), UPDATE_QUESTION)
        services.serve("zandrovel.txt", harness.VERSION.encode() + b"\r\n-\r\n")  # the restarted program is not offered it again
        self.assertEqual(self.wine.winctl("click", "--class", "#32770", "--title", "Update Zandrovel ?",
                                          "--button", "Yes")[0], 0)
        self.assertEqual(self.wait_exit(self.program, 60), 0)
        self.assertEqual(self.message_box(), QUESTION)
        self.assertTrue(harness.wait_until(lambda: self.read("Zandrovel.exe") == program, 30, interval=0.3))
        self.assertTrue(harness.wait_until(lambda: not os.path.exists(self.path("zvupdate.exe")), 30, interval=0.3))
        self.answer("No")
        self.assertTrue(self.main_window_exists(10000))
        self.close_main_window()
        self.assertTrue(harness.wait_until(lambda: not self.main_window_exists(), 20, interval=0.3))
        requests = services.requests()
        for path in ("/zandrovel.txt", "/zvupdate.exe", "/zvupdate.exe.sig"):
            self.assertIn("GET %s HTTP/1.0" % path, requests)

    def test_untrusted_update_host_is_refused_with_its_reason_and_nothing_is_written(self):
        cases = (("unknown", "Certificate not trusted: unknown issuer."),
                 ("wronghost", "Certificate not trusted: issued for another host name."),
                 ("expired", "Certificate not trusted: expired."))
        for stem, reason in cases:
            with self.subTest(stem):
                services = self.serve_https(stem)
                services.serve("zandrovel.txt", b"1.3.041\r\n-\r\nNot from us.\r\n")
                services.serve("zvupdate.exe", b"MZ not to be run")
                self.wine.env["ZANDROVEL_UPDATE_ADDRESS"] = services.address
                self.start()
                self.assertTrue(self.wait_log("ERROR: Could not access homepage ! (\"%s\")" % reason),
                                self.log_lines()[-6:])
                self.assertEqual(self.wine.winctl("find", "--class", "#32770", "--title", "Update Zandrovel ?",
                                                  "--timeout", "1000")[0], 1)
                self.assertFalse(os.path.exists(self.path("zvupdate.exe")))
                self.assertEqual(services.requests(), "")
                self.stop_both()

    def test_banned_list_from_an_https_address_set_in_the_dialog(self):
        services = self.serve_https("good")
        services.serve("banned.cfg", b"banid 0.000 111 // a\nbanid 0.000 222 // b\n")
        self.wine.env.pop("ZANDROVEL_BLACKLIST_ADDRESS", None)  # the environment would come first
        self.start()
        self.menu_command("mnuOnlineServices")
        self.assertEqual(self.wine.winctl("find", "--class", "#32770", "--title", "Online services",
                                          "--timeout", "20000")[0], 0)
        url = services.address + "/bans/banned.cfg"
        self.assertEqual(self.wine.winctl("settext", "--class", "#32770", "--title", "Online services",
                                          "--child", "Edit", "--text", url)[0], 0)
        self.assertEqual(self.wine.winctl("click", "--class", "#32770", "--title", "Online services",
                                          "--button", "OK")[0], 0)
        self.assertEqual(self.wine.winctl("gone", "--class", "#32770", "--title", "Online services",
                                          "--timeout", "5000")[0], 0)
        self.menu_command("mnuBLDownload")
        self.assertTrue(self.wait_log("Download complete."), self.log_lines()[-6:])
        self.assertEqual(self.read("blacklist_banned.cfg"), b"banid 0.000 111 // a\r\nbanid 0.000 222 // b\r\n")
        self.assertEqual(services.requests(), "GET /bans/banned.cfg HTTP/1.0\n")
        self.stop_both()
        self.assertEqual(self.wine.reg_query()["BannedListURL"], ("REG_SZ", url))


if __name__ == "__main__":
    harness.main()
