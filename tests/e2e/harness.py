"""Runs the real Zandrovel.exe under Wine and Xvfb and drives it the way a user would.

The Wine prefix is made once per build folder and reused; every test script starts its own Xvfb and ends
its own wineserver. Windows are found, read and clicked with tools/winctl.exe.
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

BIN = os.environ.get("ZV_BIN", "")
PREFIX = os.environ.get("ZV_WINEPREFIX", "")
WORK = os.environ.get("ZV_E2E_WORK", "")
# The program's version, as project() of CMakeLists.txt sets it for the build (ctest passes it on).
VERSION = os.environ.get("ZV_VERSION", "")

# The start-up question as winctl reads it (every text of the dialog in a row): the question, then the sentence
# below it.
QUESTION = ("AntiCheat feature is inactive. Activate ?"
            "AntiCheat sends screenshots of the game to the anticheat server that a game server names.")
# Wine's own fonts (Debian package fonts-wine): Marlett draws the caption buttons, Tahoma is the dialog font.
WINE_FONTS = "/usr/share/wine/fonts"
KEY = r"HKCU\Software\Zandrovel"
# How many values the first close writes under KEY: every setting but LastModDir.
SAVED_AT_FIRST_CLOSE = 34


def user_data_folders():
    """The program's own folder of each user of the prefix (%LOCALAPPDATA%\\Zandrovel): the copies of the ban
    lists and the marks."""
    return glob.glob(os.path.join(PREFIX, "drive_c", "users", "*", "AppData", "Local", "Zandrovel"))


def forget_user_data():
    """Deletes the program's own folders, so that a test starts without another's lists and marks."""
    for folder in user_data_folders():
        shutil.rmtree(folder, ignore_errors=True)


def menu_id(name):
    """The command identifier of a menu item, read from the program's own menu table (src/core/menu_ids.h)."""
    import re
    source = os.path.join(os.path.dirname(__file__), "..", "..", "src", "core", "menu_ids.h")
    with open(source) as header:
        text = header.read()
    body = text[text.index("enum MenuId"):]
    body = body[body.index("{") + 1:body.index("};")]
    value, ids = -1, {}
    for line in body.splitlines():
        line = line.split("//")[0].strip().rstrip(",")
        if not line:
            continue
        match = re.match(r"(\w+)\s*=\s*(\w+)(?:\s*\+\s*(\d+))?$", line)
        if match:
            base = ids.get(match.group(2))
            value = (int(match.group(2)) if base is None else base) + int(match.group(3) or 0)
            ids[match.group(1)] = value
        else:
            value += 1
            ids[line] = value
    return ids[name]


def wait_until(condition, timeout, interval=0.05, stop=None):
    """Checks the condition every interval seconds until it holds (True) or timeout seconds have passed, or
    stop() tells that waiting longer is no use; then the condition's last check decides."""
    deadline = time.monotonic() + timeout
    while True:
        if condition():
            return True
        if time.monotonic() >= deadline or (stop is not None and stop()):
            return bool(condition())
        time.sleep(interval)


def serve_folder(folder):
    """A plain HTTP server on loopback that serves the files of the folder as they are, on a thread of this
    process; returns the server (shutdown() ends it) and its "host:port"."""
    import functools
    import http.server
    import threading

    class QuietHandler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(QuietHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "127.0.0.1:%d" % server.server_address[1]


class Services:
    """The test HTTP server of tests/support/http_server.py on loopback, serving the files of its own folder
    and logging the requests it gets; with a certificate of the test authority (its files' stem in the
    folder certificates: "good", "unknown" ...) it speaks https as localhost."""

    SERVER = os.path.join(os.path.dirname(__file__), "..", "support", "http_server.py")

    def __init__(self, certificates=None, stem=None):
        self.folder = tempfile.mkdtemp(prefix="zv-services.")
        command = [sys.executable, self.SERVER, self.folder]
        if certificates is not None:
            command += ["0", os.path.join(certificates, stem + ".pem"), os.path.join(certificates, stem + ".key")]
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        port = self.process.stdout.readline().decode().strip()
        self.address = ("https://localhost:" if certificates is not None else "127.0.0.1:") + port

    def serve(self, name, data):
        with open(os.path.join(self.folder, name), "wb") as target:
            target.write(data)

    def requests(self):
        path = os.path.join(self.folder, "requests.log")
        if not os.path.exists(path):
            return ""
        with open(path, "rb") as log:
            return log.read().decode("latin-1")

    def stop(self):
        self.process.stdout.close()
        self.process.stdin.close()
        self.process.wait(10)
        shutil.rmtree(self.folder, ignore_errors=True)


def contents(path):
    """The file's bytes, or b"" while it does not exist."""
    try:
        with open(path, "rb") as source:
            return source.read()
    except FileNotFoundError:
        return b""


def win_path(path):
    """The Windows name Wine gives a Linux path (drive Z: is the root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Wine:
    def __init__(self):
        self.xvfb = None
        self.desktop_holder = None
        self.env = dict(os.environ)
        self.env.update(WINEPREFIX=PREFIX, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
                        WINEARCH="win64")
        # The outside services stay out of reach unless a test serves them on loopback (port 9 refuses).
        for service in ("BLACKLIST", "GAMETIGER", "UPDATE"):
            self.env.setdefault("ZANDROVEL_%s_ADDRESS" % service, "127.0.0.1:9")

    def start(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                                      "-nolisten", "tcp"], pass_fds=(write_end,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        display = b""
        while not display.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            display += chunk
        os.close(read_end)
        self.env["DISPLAY"] = ":" + display.decode().strip()
        marker = os.path.join(PREFIX, ".zv-ready")
        if not os.path.exists(marker):
            os.makedirs(PREFIX, exist_ok=True)
            subprocess.run(["wineboot", "-i"], env=self.env, check=True, timeout=300,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            subprocess.run(["wineserver", "-w"], env=self.env, timeout=300)
            # One virtual desktop the size of the screen: windows get Wine's own frames and captions, as on
            # Windows, and the screen size the programs see is that of the desktop.
            self.call(["wine", "reg", "add", r"HKCU\Software\Wine\Explorer", "/v", "Desktop", "/d", "Default", "/f"])
            self.call(["wine", "reg", "add", r"HKCU\Software\Wine\Explorer\Desktops", "/v", "Default",
                       "/d", "1024x768", "/f"])
            subprocess.run(["wineserver", "-w"], env=self.env, timeout=300)
            open(marker, "w").close()
        self.install_fonts()
        # Bring up the wineserver and the desktop before the first timed step of a test.
        self.call(["wine", os.path.join(BIN, "winctl.exe"), "list"], timeout=300)
        self.hold_desktop()

    def hold_desktop(self):
        """Keeps the desktop up for the whole session, as the shell does on Windows; without it Wine may close
        the desktop under a running program (winctl.cpp, HoldDesktop, says how)."""
        self.desktop_holder = self.start_program(os.path.join(BIN, "winctl.exe"), "hold-desktop")

    def install_fonts(self):
        """Debian's Wine does not put its own fonts into a new prefix, and without Marlett a window's caption
        buttons show as the letters "0 1 r". They go where Windows keeps its fonts."""
        fonts = os.path.join(PREFIX, "drive_c", "windows", "Fonts")
        os.makedirs(fonts, exist_ok=True)
        for name in os.listdir(WINE_FONTS):
            if not os.path.exists(os.path.join(fonts, name)):
                shutil.copyfile(os.path.join(WINE_FONTS, name), os.path.join(fonts, name))

    def stop(self):
        self.end_all_programs(hold_desktop=False)
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait(10)

    def run(self, exe, *args, cwd=None, timeout=60):
        return self.call(["wine", exe, *args], cwd=cwd, timeout=timeout)

    def call(self, command, cwd=None, timeout=60):
        """Runs a command and returns its exit code and output. The output goes through files, not pipes:
        Wine's background processes (wineserver, the desktop) inherit the handles and would hold a pipe
        open long after the command has ended."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            result = subprocess.run(command, env=self.env, cwd=cwd, timeout=timeout, stdout=out, stderr=err)
            out.seek(0)
            err.seek(0)
            result.stdout, result.stderr = out.read(), err.read()
            return result

    def start_program(self, exe, *args, cwd=None, stderr=subprocess.DEVNULL):
        return subprocess.Popen(["wine", exe, *args], env=self.env, cwd=cwd,
                                stdout=subprocess.DEVNULL, stderr=stderr)

    def winctl(self, *args):
        result = self.winctl_result(*args)
        return result.returncode, result.stdout.decode("latin-1")

    def winctl_result(self, *args):
        # winctl gives up on its own after its --timeout; allow for that and for Wine's start-up.
        waits = [int(args[i + 1]) for i in range(len(args) - 1) if args[i] == "--timeout"]
        limit = (waits[0] if waits else 10000) / 1000 + 60
        return self.run(os.path.join(BIN, "winctl.exe"), *args, timeout=limit)

    def windows(self):
        """Every top-level window, a line each, for the message of a failed test."""
        return self.call(["wine", os.path.join(BIN, "winctl.exe"), "list"]).stdout.decode("latin-1")

    def end_all_programs(self, hold_desktop=True):
        """Ends every Windows process of the session; the desktop comes back, held again, unless the session
        ends."""
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=60)
        if self.desktop_holder:
            self.desktop_holder.wait(10)
            self.desktop_holder = None
        if hold_desktop:
            self.hold_desktop()

    def reg_query(self):
        """The values of the program's key as {name: (type, data)}; None when the key does not exist."""
        result = self.call(["wine", "reg", "query", KEY])
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.decode("latin-1").splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                values[parts[0]] = (parts[1], parts[2] if len(parts) > 2 else "")
        return values

    def reg_delete(self):
        self.call(["wine", "reg", "delete", KEY, "/f"])

    def reg_add(self, name, kind, data):
        result = self.call(["wine", "reg", "add", KEY, "/v", name, "/t", kind, "/d", data, "/f"])
        if result.returncode != 0:
            raise RuntimeError("reg add failed: %r" % result.stderr)


class WineTestCase(unittest.TestCase):
    """One Wine session for the whole script; a fresh working folder and registry key for every test."""

    wine = None

    @classmethod
    def setUpClass(cls):
        if not (BIN and PREFIX and WORK and VERSION):
            raise RuntimeError("ZV_BIN, ZV_WINEPREFIX, ZV_E2E_WORK and ZV_VERSION must be set (ctest sets them)")
        check_built()
        cls.wine = Wine()
        cls.wine.start()

    @classmethod
    def tearDownClass(cls):
        cls.wine.stop()

    def setUp(self):
        os.makedirs(WORK, exist_ok=True)
        self.dir = tempfile.mkdtemp(prefix=self.id().split(".")[-1] + ".", dir=WORK)
        self.wine.reg_delete()
        self.running = []

    def tearDown(self):
        for process in self.running:
            if process.poll() is None:
                self.wine.winctl("close", "--class", "TfrmZV", "--timeout", "2000")
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
        # A program the test did not start itself (one restarted by an update, say) or one that did not end
        # must not answer for the next test.
        left = [line.split("\t")[1:3] for line in self.wine.windows().splitlines() if line.count("\t") >= 3]
        if any(kind == "TfrmZV" or (kind == "#32770" and title in ("Zandrovel", "Choose the game"))
               for kind, title in left):
            self.wine.end_all_programs()
        if self.failed():
            self.show_working_folder()
        else:
            shutil.rmtree(self.dir, ignore_errors=True)

    def failed(self):
        """Whether this test has failed or raised so far (the result holds it from Python 3.11 on)."""
        result = getattr(self._outcome, "result", None)
        return result is not None and any(test is self for test, _ in result.failures + result.errors)

    def show_working_folder(self, limit=20000):
        """A failed test's working folder stays, and its text files (the program's log, the game's transcript
        and scripts, the registry key) go to standard error, which the test run's log keeps."""
        out = sys.stderr
        out.write("\n==== %s failed; its working folder is kept: %s\n" % (self.id(), self.dir))
        query = self.wine.call(["wine", "reg", "query", r"HKCU\Software\Zandrovel", "/s"])
        out.write("---- HKCU\\Software\\Zandrovel\n%s\n" % query.stdout.decode("latin-1", "replace"))
        for folder, _, files in sorted(os.walk(self.dir)):
            for name in sorted(files):
                path = os.path.join(folder, name)
                if not name.lower().endswith((".txt", ".cfg", ".log", ".gam", ".vdf")):
                    continue
                with open(path, "rb") as source:
                    data = source.read(limit + 1)
                cut = " (first %d bytes)" % limit if len(data) > limit else ""
                out.write("---- %s%s\n%s\n" % (os.path.relpath(path, self.dir), cut,
                                                 data[:limit].decode("utf-8", "replace")))
        out.flush()

    # Building blocks.
    def mod_dir(self, name="cstrike", config=True):
        path = os.path.join(self.dir, name)
        os.makedirs(path, exist_ok=True)
        if config:
            open(os.path.join(path, "config.cfg"), "w").close()
        return path

    def install(self, directory):
        """Copies Zandrovel.exe into the directory, as a user installs it; returns its path."""
        target = os.path.join(directory, "Zandrovel.exe")
        shutil.copyfile(os.path.join(BIN, "Zandrovel.exe"), target)
        return target

    def trust_test_signing_key(self):
        """Only a signed update is started: a key made for this test stands in for the release key.
        Returns the path of its secret half."""
        secret = os.path.join(self.dir, "test.key")
        public = subprocess.run([os.environ["ZV_ZVSIGN"], "keygen", secret], check=True,
                                capture_output=True).stdout.decode().strip()
        self.addCleanup(self.wine.env.pop, "ZANDROVEL_UPDATE_PUBLIC_KEY", None)
        self.wine.env["ZANDROVEL_UPDATE_PUBLIC_KEY"] = public
        return secret

    def place_signed_update(self, program_dir, secret):
        """A downloaded update beside the program with its signature, marked so that a copy of it can be told
        apart from the program; returns its path and its bytes."""
        update = os.path.join(program_dir, "zvupdate.exe")
        with open(os.path.join(BIN, "Zandrovel.exe"), "rb") as source:
            data = source.read() + b"zandrovel update marker"
        with open(update, "wb") as target:
            target.write(data)
        subprocess.run([os.environ["ZV_ZVSIGN"], "sign", secret, update], check=True)
        return update, data

    def launch(self, exe, *args, cwd=None):
        # What the program prints (a runtime's abort message, say) is kept for the message of a failed test.
        with open(os.path.join(self.dir, "stderr-%d.txt" % len(self.running)), "wb") as stderr:
            process = self.wine.start_program(exe, *args, cwd=cwd, stderr=stderr)
        process.stderr_path = stderr.name
        self.running.append(process)
        return process

    def program_state(self, process):
        """How the program stands, for the message of a failed test: running, or its exit code and output,
        and the windows there are. Without a process (one an update restarted), the windows alone."""
        if process is None:
            return "windows:\n" + self.wine.windows()
        code = process.poll()
        state = ("is still running" if code is None
                 else "has ended with exit code %d (0x%08X)" % (code, code & 0xFFFFFFFF))
        try:
            with open(process.stderr_path, "rb") as output:
                printed = output.read()[-2000:].decode("latin-1")
        except OSError:
            printed = ""
        return "the program %s; it printed %r; windows:\n%s" % (state, printed, self.wine.windows())

    def close_main_window(self, process=None):
        """The user closes the main window (as from the taskbar); it must be there to be closed. The state of
        the process, when the test has it, is asked for only when the window is missing."""
        code, _ = self.wine.winctl("close", "--class", "TfrmZV")
        if code != 0:
            self.fail(self.program_state(process))

    def message_box(self, timeout=60000):
        code, text = self.wine.winctl("text", "--class", "#32770", "--title", "Zandrovel", "--timeout", str(timeout))
        self.assertEqual(code, 0, "no message box appeared")
        return text

    def answer(self, button):
        result = self.wine.winctl_result("click", "--class", "#32770", "--title", "Zandrovel", "--button", button)
        self.assertEqual(result.returncode, 0, "could not press %s; %s\nwindows:\n%s" % (
            button, result.stderr.decode("latin-1"), self.wine.windows()))
        self.wine.winctl("gone", "--class", "#32770", "--title", "Zandrovel", "--timeout", "5000")

    def main_window_exists(self, timeout=0):
        code, _ = self.wine.winctl("find", "--class", "TfrmZV", "--timeout", str(timeout))
        return code == 0

    def log_pane(self, wide=False):
        """The log pane's lines; wide=True reads them through the wide calls, so that letters outside the
        ANSI code page come back as they are."""
        if wide:
            result = self.wine.winctl_result("text", "--class", "TfrmZV", "--child", "Edit", "--wide", "1")
            code, text = result.returncode, result.stdout.decode("utf-8")
        else:
            code, text = self.wine.winctl("text", "--class", "TfrmZV", "--child", "Edit")
        self.assertEqual(code, 0)
        return text.split("\r\n")

    def menu_command(self, name):
        """The user picks the menu item."""
        code, _ = self.wine.winctl("post", "--class", "TfrmZV", "--msg", "0x111", "--wparam", str(menu_id(name)))
        self.assertEqual(code, 0)

    def wait_exit(self, process, timeout=30):
        return process.wait(timeout)

    # A dialog of the program (class "#32770"), found by its caption and driven as the user does.
    def _dialog(self, verb, title, *args):
        result = self.wine.winctl_result(verb, "--class", "#32770", "--title", title, *args)
        self.assertEqual(result.returncode, 0, "winctl %s in \"%s\" %r failed; %s\nwindows:\n%s" % (
            verb, title, args, result.stderr.decode("latin-1"), self.wine.windows()))
        return result.stdout.decode("utf-8")

    def dialog_rows(self, title, timeout=10000):
        """The rows of the dialog's list view, read wide: [(selected, [cell, ...]), ...], every column."""
        text = self._dialog("items", title, "--child", "SysListView32", "--timeout", str(timeout))
        return [(line[0] == "*", line[1:].split("\t")) for line in text.split("\n") if line]

    def dialog_columns(self, title, timeout=10000):
        """The column headings of the dialog's list view."""
        return self._dialog("columns", title, "--timeout", str(timeout)).split("\n")[:-1]

    def select_dialog_row(self, title, index):
        """Selects row index (from 0) of the dialog's list view alone, as a click on it does."""
        self._dialog("select", title, "--child", "SysListView32", "--index", str(index))

    def double_click_dialog_row(self, title, index):
        self._dialog("dblclick", title, "--index", str(index))

    def press_dialog_button(self, title, button, timeout=10000):
        """Presses the button by its caption ("&" left out), waiting up to timeout ms for the dialog."""
        self._dialog("click", title, "--button", button, "--timeout", str(timeout))

    def dialog_edit_text(self, title, index=0):
        """The text of the dialog's index-th edit (from 0), read wide."""
        return self._dialog("text", title, "--child", "Edit", "--index", str(index), "--wide", "1")

    def set_dialog_edit_text(self, title, index, text):
        """Types text (any letters) into the dialog's index-th edit (from 0)."""
        self._dialog("settext", title, "--child", "Edit", "--index", str(index), "--text", text, "--wide", "1")

    def dialog_box_ticked(self, title, caption):
        return self._dialog("checked", title, "--button", caption).strip() == "1"

    def tick_dialog_box(self, title, caption, ticked=True):
        self._dialog("check", title, "--button", caption, "--state", "1" if ticked else "0")

    def dialog_gone(self, title, timeout=5000):
        code, _ = self.wine.winctl("gone", "--class", "#32770", "--title", title, "--timeout", str(timeout))
        return code == 0


def check_built():
    """The end-to-end tests run the Windows build's programs: say which preset makes them when they are missing."""
    missing = [name for name in ("Zandrovel.exe", "hlsim.exe", "winctl.exe")
               if not os.path.isfile(os.path.join(BIN, name))]
    if missing:
        raise RuntimeError("%s not built in %s: build the windows preset first "
                           "(cmake --preset windows && cmake --build --preset windows), or run scripts/test"
                           % (", ".join(missing), BIN))


def main():
    unittest.main(module="__main__", verbosity=2)
