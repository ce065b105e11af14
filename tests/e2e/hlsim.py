"""Drives tools/hlsim.exe, the stand-in for the game client, from an end-to-end test.

hlsim runs in the mod directory under Wine. The test plays the player and the server by appending lines to
the control file, and reads what the game did from the console transcript, the event log and the condumps.
tools/hlsim/README.md describes the options, the control commands and the event lines.
"""
import os
import shutil
import subprocess
import sys
import tempfile

import harness

# A server of four players, for hlsim's --status option. The third player's name holds a double quote, so the
# rest of the row gives a userid that carries a second command: 1;admin_vote_kick.
STATUS = (
    b"hostname:  Check Test Server\r\n"
    b"version :  47/1.1.2.1 2536 secure\r\n"
    b"tcp/ip  :  127.0.0.1:27015\r\n"
    b"map     :  de_dust2 at: 0 x, 0 y, 0 z\r\n"
    b"players :  4 active (16 max)\r\n"
    b"#      name userid uniqueid frag time ping loss adr\r\n"
    b"#  1 \"Player One\"   12 123456  3 10:02  45    0 1.2.3.4:27005\r\n"
    b"#  2 \"Second Man\"   13 234567  0 05:41  60    0 5.6.7.8:27005\r\n"
    b"#  3 \"Evil\" 1;admin_vote_kick 345678 x\"   14 999999  7 01:15  30    0 9.10.11.12:27005\r\n"
    b"#  4 \"Quiet\"   15 456789  1 00:30  80    0 1.1.1.1:27005\r\n"
    b"4 users\r\n"
)


class Hlsim:
    def __init__(self, wine, mod_dir, control="hlsim.control", transcript="hlsim.console.txt",
                 events="hlsim.events.txt", steam=False):
        """steam=True: today's Steam client (hlsim --steam), run as hl.exe from the folder above the mod
        directory, as Steam installs it (steamapps/common/Half-Life/hl.exe beside cstrike)."""
        self.wine = wine
        self.dir = mod_dir
        self.steam = steam
        self.control_name, self.transcript_name, self.events_name = control, transcript, events
        self.process = None

    def path(self, name):
        return os.path.join(self.dir, name)

    # Start and stop.
    def start(self, *options, timeout=30):
        """Starts hlsim with the options (e.g. "--cover", "--status-after-dumps", "2") and waits until its
        window is up and autoexec.cfg has run. The control file is emptied first, so nothing old is replayed."""
        with open(self.path(self.control_name), "wb"):
            pass
        for name in (self.transcript_name, self.events_name):
            if os.path.exists(self.path(name)):
                os.remove(self.path(name))
        exe = os.path.join(harness.BIN, "hlsim.exe")
        if self.steam:
            # The program tells today's game window by its process's executable name.
            hl = os.path.join(os.path.dirname(os.path.abspath(self.dir)), "hl.exe")
            shutil.copyfile(exe, hl)
            exe, options = hl, ("--steam",) + options
        self.process = self.wine.start_program(exe, "--control", self.control_name, "--transcript",
                                               self.transcript_name, "--events", self.events_name, *options,
                                               cwd=self.dir)
        if not self.wait_event("ready", timeout):
            raise RuntimeError("hlsim did not get ready; exit code %r" % self.process.poll())
        return self.process

    def quit(self, timeout=15):
        """Asks hlsim to end and returns its exit code; kills it if it does not end in time."""
        if self.process is None or self.process.poll() is not None:
            return None if self.process is None else self.process.returncode
        self.send("quit")
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            return self.process.wait(10)

    # Control lines: each runs once, in order, within about 50 ms.
    def send(self, line):
        with open(self.path(self.control_name), "ab") as control:
            control.write(line.encode("latin-1") + b"\n")

    def type(self, text):
        """The player types the line into the console."""
        self.send("type " + text)

    def server_print(self, text):
        """The server prints the line into the console."""
        self.send("print " + text)

    def key(self, name="F12"):
        """hlsim posts the key to its own window; a key from another program is sent with SendInput."""
        self.send("key " + name)

    def foreground(self):
        self.send("foreground")

    def cover(self):
        self.send("cover")

    def minimize(self):
        self.send("minimize")

    # What the game did.
    def transcript(self):
        return self._lines(self.transcript_name)

    def events(self):
        return self._lines(self.events_name)

    def dumps(self):
        """The names of the condump files in the mod directory, in order."""
        return sorted(name for name in os.listdir(self.dir)
                      if name.startswith("condump") and name.endswith(".txt") and len(name) == 14)

    def dump(self, name):
        return self._lines(name)

    def wait_line(self, line, timeout=10):
        """Waits until the transcript holds this exact line; True when it does."""
        return self._wait(lambda: line in self.transcript(), timeout)

    def wait_line_starting(self, prefix, timeout=10):
        """Waits until the transcript holds a line that starts with the prefix; True when it does."""
        return self._wait(lambda: any(line.startswith(prefix) for line in self.transcript()), timeout)

    def wait_event(self, event, timeout=10):
        """Waits until the event log holds this exact line; True when it does."""
        return self._wait(lambda: event in self.events(), timeout)

    def wait_events(self, event, count, timeout=10):
        """Waits until the event log holds the line at least count times."""
        return self._wait(lambda: self.events().count(event) >= count, timeout)

    def _lines(self, name):
        try:
            with open(self.path(name), "rb") as source:
                data = source.read()
        except FileNotFoundError:
            return []
        # A line still being written has no end yet; leave it for the next read.
        complete = data[:data.rfind(b"\n") + 1]
        return complete.decode("latin-1").splitlines()

    def _wait(self, condition, timeout):
        """Waits until the condition holds; stops early once the game has ended."""
        return harness.wait_until(condition, timeout,
                                  stop=lambda: self.process is not None and self.process.poll() is not None)


class GameTestCase(harness.WineTestCase):
    """A test of Zandrovel and the game side by side in one mod directory, self.mod."""

    game = None

    # Files in the mod directory.
    def path(self, name):
        return os.path.join(self.mod, name)

    def read(self, name):
        with open(self.path(name), "rb") as source:
            return source.read()

    def write(self, name, data):
        with open(self.path(name), "wb") as target:
            target.write(data)

    def start_zandrovel(self, *args, asked=True):
        """Starts Zandrovel in the mod directory and answers No to its AntiCheat question; asked=False when
        AntiCheat is already on, so that there is no question."""
        self.program = self.launch(self.install(self.mod), *args, cwd=self.mod)
        if asked:
            self.assertEqual(self.message_box(), harness.QUESTION)
            self.answer("No")

    def steam_mod_dir(self, name="cstrike", title="Counter-Strike"):
        """A mod directory as today's Steam client has it: Half-Life/cstrike, with the liblist.gam whose game
        key titles the game window."""
        path = os.path.join(self.dir, "Half-Life", name)
        os.makedirs(path, exist_ok=True)
        open(os.path.join(path, "config.cfg"), "w").close()
        with open(os.path.join(path, "liblist.gam"), "w") as liblist:
            liblist.write('game "%s"\n' % title)
        return path

    def start_steam_window(self):
        """Starts tools/sdlstandin.exe: an "SDL_app" window of another process (as Steam's own), full screen and
        in front. Returns the path of its event log ("ready", "key F12" ...)."""
        events = os.path.join(self.dir, "sdlstandin.events.txt")
        process = self.wine.start_program(os.path.join(harness.BIN, "sdlstandin.exe"), "--events",
                                          harness.win_path(events), cwd=self.dir)
        self.addCleanup(lambda: process.poll() is None and (process.kill(), process.wait()))
        def ready():
            try:
                with open(events, "rb") as log:
                    return b"ready" in log.read()
            except FileNotFoundError:
                return False
        self.assertTrue(harness.wait_until(ready, 30), "the stand-in window did not come up")
        return events

    def start_with_status(self, status, settings=(), files=None, steam=False):
        """Zandrovel first, with the settings (DWORDs) in the registry and the files in the mod directory, then
        the game (today's client with steam=True) whose server answers status with the given reply."""
        self.mod = self.steam_mod_dir() if steam else self.mod_dir()
        for name, value in settings:
            self.wine.reg_add(name, "REG_DWORD", value)
        for name, data in (files or {}).items():
            self.write(name, data)
        self.write("status.txt", status)
        self.start_zandrovel()
        self.start_game("--status", "status.txt", steam=steam)

    def start_game(self, *options, steam=False):
        """Starts the game once the program has installed zv.cfg, and waits until the game has run it."""
        self.game = Hlsim(self.wine, self.mod, steam=steam)
        self.game.start(*options)
        self.running.append(self.game.process)
        self.assertTrue(self.game.wait_event("exec zv.cfg"), "the game runs zv.cfg through autoexec.cfg")

    def stop_both(self):
        """The game quits and Zandrovel is closed; Zandrovel must end with exit code 0."""
        if self.game:
            self.game.quit()
        self.close_main_window(self.program)
        self.assertEqual(self.wait_exit(self.program), 0)


class TrustedTestAuthorityCase(GameTestCase):
    """A game test whose https test servers carry certificates of a test authority made for the script's run
    (tests/support/make_test_certs.py) and trusted by the Wine prefix for each test only (winctl trust-root).
    The test's changes to the Wine environment are undone after it."""

    certificates = None

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.certificates = tempfile.mkdtemp(prefix="zv-test-ca.")
        subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), "..", "support", "make_test_certs.py"),
                        cls.certificates], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.certificates, ignore_errors=True)
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        authority = harness.win_path(os.path.join(self.certificates, "ca.der"))
        self.assertEqual(self.wine.winctl("trust-root", "--file", authority)[0], 0)
        self.addCleanup(self.wine.winctl, "trust-root", "--file", authority, "--remove", "1")
        self.saved_env = dict(self.wine.env)
        self.addCleanup(setattr, self.wine, "env", self.saved_env)
