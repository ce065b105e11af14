"""The release end to end, from a fresh clone of the source tree in which the maintainer has set a test key
pair's public key in src/CMakeLists.txt and raised the version to 1.3.041: the clone's scripts/release builds
the program (over a build/release whose cache still holds another key) and signs it with the test key into a
temporary dist/; a plain HTTP server on loopback serves dist/update-host as it is; the 1.3.040 program,
trusting the test key, offers the update with the news of the changelog, downloads and verifies it and
restarts as 1.3.041. A dist/ whose zvupdate.exe was changed after signing is refused. A signing key whose
public half the program would not trust is refused, unless the release names the program's new key with
--rotate-to. A key file whose public half does not belong to its seed is refused by zvsign and by the
release, which writes nothing. Without a signing key the script fails and writes nothing."""
import ctypes
import ctypes.util
import hashlib
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import zipfile

import harness
from harness import QUESTION
from hlsim import GameTestCase

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ZVSIGN = os.environ.get("ZV_ZVSIGN", "")
# The clone's version: this one's with its last number raised, written with as many digits.
_major_minor, _, _patch = harness.VERSION.rpartition(".")
NEXT_VERSION = "%s.%0*d" % (_major_minor, len(_patch), int(_patch) + 1)
CHANGELOG = ("# Changes\n\n## %s\n\n- The relay speaks again.\n- A second line of news.\n\n"
             "## %s\n\n- Not this one.\n" % (NEXT_VERSION, harness.VERSION))
VERSION_FILE = NEXT_VERSION.encode() + b"\r\n-\r\nThe relay speaks again.\r\nA second line of news.\r\n"
UPDATE_QUESTION = ("Version " + NEXT_VERSION + " of Zandrovel is available !\rThe relay speaks again.\rA second line of news.\r\r"
                   "The update is not compatible to older Zandrovel versions. Do you want to update ?")


def release(dist, key=None, build_dir=None, changelog=None, root=ROOT, rotate_to=None, update_url=None):
    """Runs the scripts/release of the tree at root; returns its exit code and everything it printed."""
    env = dict(os.environ)
    env.pop("ZANDROVEL_SIGNING_KEY", None)
    if key is not None:
        env["ZANDROVEL_SIGNING_KEY"] = key
    command = [os.path.join(root, "scripts", "release"), "--dist", dist]
    if build_dir:
        command += ["--build-dir", build_dir]
    if changelog:
        command += ["--changelog", changelog]
    if rotate_to:
        command += ["--rotate-to", rotate_to]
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


def keygen(folder, name):
    """A key pair made by zvsign: the path of the secret key and the public key."""
    secret = os.path.join(folder, name)
    public = subprocess.run([ZVSIGN, "keygen", secret], check=True, capture_output=True).stdout.decode().strip()
    return secret, public


def signature_holds(folder, public):
    """Whether update-host/zvupdate.exe.sig is a valid Ed25519 signature of zvupdate.exe for the key, checked
    with libsodium itself."""
    sodium = ctypes.CDLL(ctypes.util.find_library("sodium"))
    with open(os.path.join(folder, "update-host", "zvupdate.exe"), "rb") as source:
        program = source.read()
    with open(os.path.join(folder, "update-host", "zvupdate.exe.sig"), "rb") as source:
        signature = source.read()
    return len(signature) == 64 and sodium.crypto_sign_verify_detached(
        signature, program, ctypes.c_ulonglong(len(program)), bytes.fromhex(public)) == 0


class ReleaseClone:
    """A fresh clone of the source tree as a maintainer prepares the next release: the test key's public half
    set in src/CMakeLists.txt, the version raised, and a build/release left configured with another key. It
    lies under build/ (inside the compiler cache's base folder), so that later runs reuse the compiled
    objects. Made once for every test of this file that needs it."""
    made = None

    @classmethod
    def get(cls):
        if cls.made is None:
            made = cls.__new__(cls)
            try:
                made.prepare()
            except BaseException:
                made.clean()
                raise
            cls.made = made
        return cls.made

    def prepare(self):
        if not ZVSIGN:
            raise RuntimeError("ZV_ZVSIGN must be set (ctest sets it)")
        os.makedirs(os.path.join(ROOT, "build"), exist_ok=True)
        self.folder = tempfile.mkdtemp(prefix="release-test.", dir=os.path.join(ROOT, "build"))
        # The secret keys lie outside the source trees, as the script demands.
        self.keys = tempfile.mkdtemp(prefix="zv-release-key.")
        self.secret, self.public = keygen(self.keys, "release.key")
        self.old_secret, self.old_public = keygen(self.keys, "old-release.key")
        self.changelog = os.path.join(self.keys, "CHANGELOG.md")
        with open(self.changelog, "w") as changelog:
            changelog.write(CHANGELOG)
        self.root = os.path.join(self.folder, "clone")
        subprocess.run(["git", "clone", "--quiet", "--no-hardlinks", ROOT, self.root], check=True)
        self.edit(os.path.join("src", "CMakeLists.txt"), r'(set\(ZV_RELEASE_PUBLIC_KEY\s+")[0-9a-fA-F]{64}"',
                  lambda found: found.group(1) + self.public + '"')
        self.edit("CMakeLists.txt", r"project\(Zandrovel VERSION " + re.escape(harness.VERSION) + " ",
                  lambda found: "project(Zandrovel VERSION %s " % NEXT_VERSION)
        # An earlier release's build folder whose cache still holds the old key.
        subprocess.run(["cmake", "-S", self.root, "-B", os.path.join(self.root, "build", "release"),
                        "-G", "Unix Makefiles",
                        "-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(self.root, "cmake", "mingw-w64-x86_64.cmake"),
                        "-DCMAKE_BUILD_TYPE=Release", "-DZV_RELEASE_PUBLIC_KEY=" + self.old_public],
                       check=True, stdout=subprocess.DEVNULL)
        self.out = os.path.join(self.keys, "out")
        os.makedirs(self.out)

    def edit(self, name, pattern, replacement):
        """Replaces the one match of the pattern in the clone's file by what replacement makes of it."""
        path = os.path.join(self.root, name)
        with open(path) as source:
            text = source.read()
        changed, count = re.subn(pattern, replacement, text)
        if count != 1:
            raise RuntimeError("%s: no single match for %s" % (name, pattern))
        with open(path, "w") as target:
            target.write(changed)

    def release(self, name, key, rotate_to=None):
        """A release from the clone into out/NAME/dist, over an earlier release there; returns the exit code,
        the output and the dist folder."""
        dist = os.path.join(self.out, name, "dist")
        os.makedirs(dist)
        with open(os.path.join(dist, "SHA256SUMS"), "wb") as earlier:
            earlier.write(b"an earlier release\n")
        code, output = release(dist, key, changelog=self.changelog, root=self.root, rotate_to=rotate_to)
        return code, output, dist

    def clean(self):
        for folder in (getattr(self, "folder", None), getattr(self, "keys", None)):
            if folder:
                shutil.rmtree(folder, ignore_errors=True)

    @classmethod
    def remove(cls):
        if cls.made is not None:
            cls.made.clean()
            cls.made = None


def tearDownModule():
    ReleaseClone.remove()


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


class ZvsignTest(unittest.TestCase):
    """zvsign itself: the public half comes from the seed, a key file whose halves differ signs nothing, and
    verify checks a signature as the program does."""

    def run_zvsign(self, *args):
        result = subprocess.run([ZVSIGN] + list(args), stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        return result.returncode, result.stdout.decode("utf-8", "replace")

    def test_public_sign_and_verify_hold_only_for_a_key_whose_halves_belong_together(self):
        with tempfile.TemporaryDirectory() as keys:
            secret, public = keygen(keys, "a.key")
            other_secret, other_public = keygen(keys, "b.key")
            mixed = os.path.join(keys, "mixed.key")
            with open(secret, "rb") as a, open(other_secret, "rb") as b, open(mixed, "wb") as target:
                target.write(a.read()[:32] + b.read()[32:])
            program = os.path.join(keys, "zvupdate.exe")
            with open(program, "wb") as target:
                target.write(b"MZ a program")
            self.assertEqual(self.run_zvsign("public", secret), (0, public + "\n"))
            code, output = self.run_zvsign("public", mixed)
            self.assertEqual(code, 1)
            self.assertIn("its public half does not belong to its seed", output)
            self.assertNotIn(other_public, output)
            code, output = self.run_zvsign("sign", mixed, program)
            self.assertEqual(code, 1)
            self.assertFalse(os.path.exists(program + ".sig"))
            self.assertEqual(self.run_zvsign("sign", secret, program)[0], 0)
            self.assertEqual(self.run_zvsign("verify", public, program)[0], 0)
            self.assertEqual(self.run_zvsign("verify", other_public, program)[0], 1)
            self.assertEqual(self.run_zvsign("verify", "12ab", program)[0], 2)
            with open(program, "ab") as target:
                target.write(b"!")
            self.assertEqual(self.run_zvsign("verify", public, program)[0], 1)


class ReleaseKeyTest(unittest.TestCase):
    """The program's key comes from the source tree; a release that the program would not trust is refused,
    unless it rotates to the program's new key."""

    def setUp(self):
        self.clone = ReleaseClone.get()

    def assert_refused(self, code, output, dist, message):
        self.assertNotEqual(code, 0, output)
        self.assertIn(message, output)
        self.assertIn("No release was written.", output)
        self.assertEqual(files_under(dist), {"SHA256SUMS": b"an earlier release\n"})

    def test_a_signing_key_the_program_would_not_trust_is_refused_and_nothing_written(self):
        code, output, dist = self.clone.release("mismatch", self.clone.old_secret)
        self.assert_refused(code, output, dist, "every later update would be refused")
        self.assertIn(self.clone.public, output)
        self.assertNotIn(self.clone.old_secret, output)

    def test_a_key_file_whose_halves_do_not_belong_together_is_refused_and_nothing_written(self):
        # The old key's seed with the public half the program trusts: what it signs holds for no key.
        mixed = os.path.join(self.clone.keys, "mixed.key")
        with open(self.clone.old_secret, "rb") as old, open(self.clone.secret, "rb") as trusted:
            halves = old.read()[:32] + trusted.read()[32:]
        with open(mixed, "wb") as target:
            target.write(halves)
        code, output, dist = self.clone.release("mixed-halves", mixed)
        self.assert_refused(code, output, dist, "its public half does not belong to its seed")
        self.assertNotIn(mixed, output)

    def test_the_key_of_the_source_tree_wins_over_the_one_cached_in_build_release(self):
        code, output, dist = self.clone.release("fresh", self.clone.secret)
        self.assertEqual(code, 0, output)
        with open(os.path.join(dist, "update-host", "zvupdate.exe"), "rb") as source:
            program = source.read()
        self.assertIn(self.clone.public.encode(), program)
        self.assertNotIn(self.clone.old_public.encode(), program)
        self.assertTrue(signature_holds(dist, self.clone.public))

    def test_the_release_that_rotates_the_key_is_signed_with_the_old_one(self):
        code, output, dist = self.clone.release("wrong-rotation", self.clone.old_secret,
                                                rotate_to=self.clone.old_public)
        self.assert_refused(code, output, dist, "src/CMakeLists.txt sets " + self.clone.public)
        code, output, dist = self.clone.release("rotation", self.clone.old_secret, rotate_to=self.clone.public)
        self.assertEqual(code, 0, output)
        self.assertIn("hands over to the new public key " + self.clone.public, output)
        with open(os.path.join(dist, "update-host", "zvupdate.exe"), "rb") as source:
            self.assertIn(self.clone.public.encode(), source.read())
        # Installed programs trust the old key: the handing-over release must verify against it.
        self.assertTrue(signature_holds(dist, self.clone.old_public))
        self.assertFalse(signature_holds(dist, self.clone.public))


class ReleaseUpdateTest(GameTestCase):
    """One release of 1.3.041 from the clone, made once for the class and served to the 1.3.040 program."""

    @classmethod
    def setUpClass(cls):
        clone = ReleaseClone.get()
        cls.secret, cls.public = clone.secret, clone.public
        cls.code, cls.output, cls.dist = clone.release("update", clone.secret)
        super().setUpClass()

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
        self.assertTrue(self.log_has("Initializing Zandrovel %s ..." % harness.VERSION))
        self.stop_both()
        self.assertEqual(self.read("Zandrovel.exe"), original)


if __name__ == "__main__":
    harness.main()
