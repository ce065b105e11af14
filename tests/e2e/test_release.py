"""The release end to end: scripts/release builds a program that calls itself 1.3.041 (the test-only
setting ZV_TEST_PROGRAM_VERSION, in a build folder of its own) and signs it with a test key into a
temporary dist/; a plain HTTP server on loopback serves dist/update-host as it is; the 1.3.040 program,
trusting the test key, offers the update with the news of the changelog, downloads and verifies it and
restarts as 1.3.041. A dist/ whose zvupdate.exe was changed after signing is refused. Without a signing key
the script fails and writes nothing."""
import hashlib
import os
import shutil
import subprocess
import tempfile
import unittest
import zipfile

import harness
from harness import QUESTION
from hlsim import GameTestCase

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RELEASE = os.path.join(ROOT, "scripts", "release")
ZVSIGN = os.environ.get("ZV_ZVSIGN", "")
NEXT_BUILD = os.environ.get("ZV_NEXT_BUILD", "")
NEXT_VERSION = "1.3.041"  # as scripts/test builds it ahead in build/windows-next
CHANGELOG = ("# Changes\n\n## %s\n\n- The relay speaks again.\n- A second line of news.\n\n"
             "## 1.3.040\n\n- Not this one.\n" % NEXT_VERSION)
VERSION_FILE = b"1.3.041\r\n-\r\nThe relay speaks again.\r\nA second line of news.\r\n"
UPDATE_QUESTION = ("Version 1.3.041 of Zandrovel is available !\rThe relay speaks again.\rA second line of news.\r\r"
                   "The update is not compatible to older RIDidodo versions. Do you want to update ?")


def release(dist, key=None, build_dir=None, changelog=None, update_url=None):
    """Runs scripts/release; returns its exit code and everything it printed."""
    env = dict(os.environ)
    env.pop("ZANDROVEL_SIGNING_KEY", None)
    if key is not None:
        env["ZANDROVEL_SIGNING_KEY"] = key
    command = [RELEASE, "--dist", dist]
    if build_dir:
        command += ["--build-dir", build_dir]
    if changelog:
        command += ["--changelog", changelog]
    if update_url is not None:
        command += ["--update-url", update_url]
    result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=1800)
    return result.returncode, result.stdout.decode("utf-8", "replace")


def files_under(folder):
    found = {}
    for base, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(base, name)
            with open(path, "rb") as source:
                found[os.path.relpath(path, folder)] = source.read()
    return found


class ReleaseWithoutKeyTest(unittest.TestCase):
    """No usable signing key: a clear message, and no dist/ nor build folder written or changed."""

    def test_without_a_usable_key_the_release_stops_and_writes_nothing(self):
        with tempfile.TemporaryDirectory() as outside:
            short_key = os.path.join(outside, "short.key")
            with open(short_key, "wb") as target:
                target.write(b"x" * 32)
            in_tree = os.path.join(ROOT, "build", "zv-test-release.key")
            os.makedirs(os.path.dirname(in_tree), exist_ok=True)
            with open(in_tree, "wb") as target:
                target.write(b"k" * 64)
            self.addCleanup(os.remove, in_tree)
            cases = [
                (None, "no signing key: set ZANDROVEL_SIGNING_KEY"),
                ("", "no signing key: set ZANDROVEL_SIGNING_KEY"),
                (os.path.join(outside, "missing.key"), "ZANDROVEL_SIGNING_KEY names no secret key file"),
                (short_key, "ZANDROVEL_SIGNING_KEY names no secret key file"),
                (in_tree, "lies inside the source tree or dist/"),
            ]
            for key, message in cases:
                with self.subTest(key=key), tempfile.TemporaryDirectory() as work:
                    dist = os.path.join(work, "dist")
                    os.makedirs(dist)
                    with open(os.path.join(dist, "SHA256SUMS"), "wb") as earlier:
                        earlier.write(b"an earlier release\n")
                    code, output = release(dist, key, build_dir=os.path.join(work, "build"))
                    self.assertNotEqual(code, 0)
                    self.assertIn(message, output)
                    self.assertIn("No release was written.", output)
                    if key:
                        self.assertNotIn(key, output)
                    self.assertEqual(sorted(os.listdir(work)), ["dist"])
                    self.assertEqual(files_under(dist), {"SHA256SUMS": b"an earlier release\n"})


    def test_an_update_url_that_is_no_url_stops_the_release_before_it_builds(self):
        with tempfile.TemporaryDirectory() as outside, tempfile.TemporaryDirectory() as work:
            key = os.path.join(outside, "release.key")
            with open(key, "wb") as target:
                target.write(b"k" * 64)
            dist = os.path.join(work, "dist")
            for url in ("ftp://updates.example.org/", "updates.example.org", "https://updates.example.org/a b"):
                with self.subTest(url=url):
                    code, output = release(dist, key, build_dir=os.path.join(work, "build"), update_url=url)
                    self.assertNotEqual(code, 0)
                    self.assertIn("--update-url takes https://host[:port][/path]", output)
                    self.assertIn("No release was written.", output)
                    self.assertEqual(os.listdir(work), [])


class ReleaseUpdateTest(GameTestCase):
    """One release of 1.3.041, made once for the class and served to the 1.3.040 program."""

    @classmethod
    def setUpClass(cls):
        if not (ZVSIGN and NEXT_BUILD):
            raise RuntimeError("ZV_ZVSIGN and ZV_NEXT_BUILD must be set (ctest sets them)")
        # The secret key lies outside the source tree, as the script demands.
        cls.keys = tempfile.mkdtemp(prefix="zv-release-key.")
        cls.secret = os.path.join(cls.keys, "release.key")
        cls.public = subprocess.run([ZVSIGN, "keygen", cls.secret], check=True,
                                    capture_output=True).stdout.decode().strip()
        with open(os.path.join(cls.keys, "CHANGELOG.md"), "w") as changelog:
            changelog.write(CHANGELOG)
        # The newer program trusts the test key, as a release trusts its own.
        subprocess.run(["cmake", "-S", ROOT, "-B", NEXT_BUILD, "--no-warn-unused-cli", "-G", "Unix Makefiles",
                        "-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(ROOT, "cmake", "mingw-w64-x86_64.cmake"),
                        "-DCMAKE_BUILD_TYPE=Release", "-DZV_TEST_PROGRAM_VERSION=" + NEXT_VERSION,
                        "-DZV_RELEASE_PUBLIC_KEY=" + cls.public], check=True, stdout=subprocess.DEVNULL)
        cls.dist = os.path.join(cls.keys, "out", "dist")
        cls.code, cls.output = release(cls.dist, cls.secret, build_dir=NEXT_BUILD,
                                       changelog=os.path.join(cls.keys, "CHANGELOG.md"))
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.keys, ignore_errors=True)

    def setUp(self):
        super().setUp()
        self.assertEqual(self.code, 0, self.output)
        self.saved_env = dict(self.wine.env)
        self.addCleanup(setattr, self.wine, "env", self.saved_env)
        self.wine.env["ZANDROVEL_UPDATE_PUBLIC_KEY"] = self.public

    def serve(self, folder):
        server, address = harness.serve_folder(folder)
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        self.wine.env["ZANDROVEL_UPDATE_ADDRESS"] = address

    def answer_update(self):
        code, text = self.wine.winctl("text", "--class", "#32770", "--title", "Update Zandrovel ?", "--timeout",
                                      "30000")
        self.assertEqual(code, 0, "no update question; windows:\n" + self.wine.windows())
        self.assertEqual(text.replace("\r\n", "\r"), UPDATE_QUESTION)
        self.assertEqual(self.wine.winctl("click", "--class", "#32770", "--title", "Update Zandrovel ?",
                                          "--button", "Yes")[0], 0)

    def log_has(self, line, timeout=30):
        def present():
            code, text = self.wine.winctl("text", "--class", "TfrmZV", "--child", "Edit")
            return code == 0 and line in text.split("\r\n")
        return harness.wait_until(present, timeout, interval=0.3)

    def test_dist_holds_the_signed_program_the_guide_and_the_checksums(self):
        files = files_under(self.dist)
        archive = "Zandrovel-%s-win64.zip" % NEXT_VERSION
        self.assertEqual(sorted(files), sorted([archive, "SHA256SUMS", os.path.join("update-host", "zandrovel.txt"),
                                                os.path.join("update-host", "zvupdate.exe"),
                                                os.path.join("update-host", "zvupdate.exe.sig")]))
        with zipfile.ZipFile(os.path.join(self.dist, archive)) as bundle:
            self.assertEqual(sorted(bundle.namelist()), ["README.txt", "Zandrovel.exe"])
            program, guide = bundle.read("Zandrovel.exe"), bundle.read("README.txt")
        self.assertEqual(files[os.path.join("update-host", "zvupdate.exe")], program)
        self.assertIn(b"zvtiger NAME      search for player via GameTiger,\r\n", guide)
        self.assertNotIn(b"\n", guide.replace(b"\r\n", b""))
        self.assertEqual(files[os.path.join("update-host", "zandrovel.txt")], VERSION_FILE)
        sums = files["SHA256SUMS"].decode().splitlines()
        self.assertEqual(len(sums), 4)
        for line in sums:
            digest, name = line.split("  ")
            self.assertEqual(hashlib.sha256(files[name]).hexdigest(), digest, name)
        with open(self.secret, "rb") as key:
            secret = key.read()
        for name, data in files.items():
            self.assertNotIn(secret, data, name)
            self.assertNotIn(self.secret.encode(), data, name)
        self.assertEqual(os.stat(self.dist).st_mode & 0o755, 0o755, "dist/ can be served by another user")
        self.assertNotIn(self.secret, self.output)
        self.assertIn("version %s" % NEXT_VERSION, self.output)

    def test_the_old_program_updates_to_the_release_and_restarts_as_it(self):
        self.serve(os.path.join(self.dist, "update-host"))
        self.mod = self.mod_dir()
        self.start_zandrovel()
        self.answer_update()
        self.assertEqual(self.wait_exit(self.program, 60), 0)
        # zvupdate.exe copies itself over Zandrovel.exe and starts it; the new program greets with its
        # question, removes zvupdate.exe, names its version and finds no newer one on the same host.
        self.assertEqual(self.message_box(), QUESTION)
        with open(os.path.join(self.dist, "update-host", "zvupdate.exe"), "rb") as source:
            released = source.read()
        self.assertTrue(harness.wait_until(lambda: self.read("Zandrovel.exe") == released, 30, interval=0.3))
        self.assertTrue(harness.wait_until(lambda: not os.path.exists(self.path("zvupdate.exe")), 30,
                                           interval=0.3))
        self.answer("No")
        self.assertTrue(self.log_has("Initializing Zandrovel %s ..." % NEXT_VERSION), self.log_pane())
        self.assertTrue(self.log_has("Done."), self.log_pane())
        log = self.log_pane()
        self.assertEqual(log[log.index("Checking for update ...") + 1], "Done.")
        self.assertNotEqual(self.wine.winctl("find", "--class", "#32770", "--title", "Update Zandrovel ?")[0], 0)
        self.close_main_window()
        self.assertTrue(harness.wait_until(lambda: not self.main_window_exists(), 20, interval=0.3))

    def test_a_program_changed_after_signing_is_refused(self):
        tampered = os.path.join(self.dir, "dist")
        shutil.copytree(self.dist, tampered)
        program = os.path.join(tampered, "update-host", "zvupdate.exe")
        with open(program, "r+b") as target:
            target.seek(-1, os.SEEK_END)
            last = target.read(1)
            target.seek(-1, os.SEEK_END)
            target.write(bytes([last[0] ^ 1]))
        self.serve(os.path.join(tampered, "update-host"))
        self.mod = self.mod_dir()
        self.start_zandrovel()
        original = self.read("Zandrovel.exe")
        self.answer_update()
        self.assertTrue(self.log_has("ERROR while downloading update ! (\"The update's signature is not valid.\")"),
                        self.log_pane())
        self.assertFalse(os.path.exists(self.path("zvupdate.exe")))
        self.assertTrue(self.log_has("Initializing Zandrovel 1.3.040 ..."))
        self.stop_both()
        self.assertEqual(self.read("Zandrovel.exe"), original)


if __name__ == "__main__":
    harness.main()
