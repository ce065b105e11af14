"""How soon the real Zandrovel.exe takes the game's console dump: under Wine with the game simulator (hlsim),
with the 500 ms timer alone (ZANDROVEL_DUMP_POLL=timer, as before the folder watch) and with the folder watch
beside it, side by side.

For each way: 20 zvtime round trips, each timed from the game closing condump000.txt to the program renaming
it (the take-over) and to out.cfg being written; then whole zvin checks, from the typed line showing in the
game's console to the report's last line. The times are taken outside both programs, from the system's own
file notifications (inotify) of the mod directory, as the events happen.

With --idle SECONDS it measures instead how much the program works while nothing happens: the game runs
idle beside it, and the program's CPU time and its threads' wake-ups (context switches) over that time are
printed for each way. --exe names another Zandrovel.exe (an older build, say) to measure the same way.

Run by scripts/bench; needs the windows build (ZV_BIN, ZV_WINEPREFIX and ZV_E2E_WORK name it).
"""
import argparse
import ctypes
import os
import shutil
import statistics
import struct
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402
from hlsim import STATUS, Hlsim  # noqa: E402

IN_MODIFY, IN_CLOSE_WRITE, IN_MOVED_FROM = 0x2, 0x8, 0x40
TRIPS = 20
CHECKS = 5
BLACKLIST = b"banid 0.000 234567 // wallhack\r\nbanid 0.000 345678 // aimbot\r\n"
REPORT_END = "[ZV] 2 players in blacklist_banned.cfg."
# The program's switch for tests and benchmarks: "timer" keeps the folder watch off.
POLLING = "ZANDROVEL_DUMP_POLL"
WAYS = (("timer alone", "timer"), ("watch + timer", None))


class FolderEvents:
    """Timestamps (time.monotonic) of what happens to the files of one folder, read on a thread of its own."""

    def __init__(self, folder):
        self.libc = ctypes.CDLL("libc.so.6", use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_CLOEXEC)
        if self.fd < 0 or self.libc.inotify_add_watch(self.fd, folder.encode(), IN_MODIFY | IN_CLOSE_WRITE |
                                                      IN_MOVED_FROM) < 0:
            raise OSError(ctypes.get_errno(), "inotify")
        self.lock = threading.Lock()
        self.events = []  # (time, mask, name)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        while True:
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return
            now = time.monotonic()
            at = 0
            while at + 16 <= len(data):
                _, mask, _, length = struct.unpack_from("iIII", data, at)
                name = data[at + 16:at + 16 + length].rstrip(b"\0").decode("latin-1")
                with self.lock:
                    self.events.append((now, mask, name))
                at += 16 + length

    def since(self, start):
        with self.lock:
            return [event for event in self.events if event[0] >= start]

    def close(self):
        os.close(self.fd)


def first(events, mask, name, after=0.0):
    return next((t for t, m, n in events if m & mask and n.lower() == name and t >= after), None)


class Session:
    """Zandrovel and hlsim in a fresh mod directory of the Wine session, one way of polling."""

    def __init__(self, wine, polling, exe=None):
        self.wine = wine
        self.dir = tempfile.mkdtemp(prefix="bench.", dir=harness.WORK)
        self.mod = os.path.join(self.dir, "cstrike")
        os.makedirs(self.mod)
        for name, data in (("config.cfg", b""), ("status.txt", STATUS), ("blacklist_banned.cfg", BLACKLIST)):
            with open(os.path.join(self.mod, name), "wb") as target:
                target.write(data)
        shutil.copyfile(exe or os.path.join(harness.BIN, "Zandrovel.exe"), os.path.join(self.mod, "Zandrovel.exe"))
        if polling:
            wine.env[POLLING] = polling
        else:
            wine.env.pop(POLLING, None)
        wine.reg_delete()
        self.program = wine.start_program(os.path.join(self.mod, "Zandrovel.exe"), cwd=self.mod)
        code, _ = wine.winctl("click", "--class", "#32770", "--title", "Zandrovel", "--button", "No",
                              "--timeout", "60000")
        if code != 0:
            raise RuntimeError("Zandrovel did not ask its first question")
        if not harness.wait_until(lambda: b"exec zv.cfg" in harness.contents(os.path.join(self.mod, "autoexec.cfg")),
                                  60):
            raise RuntimeError("Zandrovel did not install zv.cfg")
        self.game = Hlsim(wine, self.mod)
        self.game.start("--status", "status.txt")
        if not self.game.wait_event("exec zv.cfg", 30):
            raise RuntimeError("the game did not run zv.cfg")
        self.events = FolderEvents(self.mod)

    def count(self, prefix):
        return sum(line.startswith(prefix) for line in self.game.transcript())

    def zvtime(self):
        """One round trip: (ms from the dump closed to taken, ms to out.cfg written)."""
        before = self.count("[ZV] The Time: ")
        start = time.monotonic()
        self.game.type("zvtime")
        if not harness.wait_until(lambda: self.count("[ZV] The Time: ") > before, 20, interval=0.01):
            raise RuntimeError("zvtime was not answered")
        events = self.events.since(start)
        closed = first(events, IN_CLOSE_WRITE, "condump000.txt")
        taken = first(events, IN_MOVED_FROM, "condump000.txt", closed or 0.0)
        written = first(events, IN_CLOSE_WRITE, "out.cfg", taken or 0.0)
        if None in (closed, taken, written):
            raise RuntimeError("the file events of the round trip are incomplete: %r" % events)
        return (taken - closed) * 1000, (written - closed) * 1000

    def zvin(self):
        """One whole check: ms from the typed line in the console to the report's last line."""
        typed_before, report_before = self.count("]zvin"), self.count(REPORT_END)
        self.game.type("zvin")
        typed = self.wait_count("]zvin", typed_before)
        done = self.wait_count(REPORT_END, report_before)
        return (done - typed) * 1000

    def wait_count(self, prefix, before):
        if not harness.wait_until(lambda: self.count(prefix) > before, 30, interval=0.002):
            raise RuntimeError("the console never showed " + prefix)
        return time.monotonic()

    def process_ids(self):
        """The Linux processes of this Zandrovel.exe (Wine names them by the Windows program)."""
        found = []
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as source:
                    command = source.read()
            except OSError:
                continue
            if b"Zandrovel.exe" in command:
                found.append(pid)
        return found

    def stop(self):
        self.events.close()
        self.game.quit()
        self.wine.winctl("close", "--class", "TfrmZV", "--timeout", "5000")
        try:
            self.program.wait(30)
        except Exception:
            self.program.kill()
        shutil.rmtree(self.dir, ignore_errors=True)


def cpu_and_wakeups(pids):
    """CPU seconds and context switches of every thread of the processes so far."""
    ticks = os.sysconf("SC_CLK_TCK")
    cpu, switches = 0.0, 0
    for pid in pids:
        try:
            with open("/proc/%s/stat" % pid) as source:
                fields = source.read().rsplit(")", 1)[1].split()
            cpu += (int(fields[11]) + int(fields[12])) / ticks
            for task in os.listdir("/proc/%s/task" % pid):
                with open("/proc/%s/task/%s/status" % (pid, task)) as status:
                    for line in status:
                        if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                            switches += int(line.split()[1])
        except OSError:
            pass
    return cpu, switches


def summary(values):
    return "median %7.1f ms   worst %7.1f ms" % (statistics.median(values), max(values))


def measure_latency(wine, exe):
    results = {}
    for title, polling in WAYS:
        session = Session(wine, polling, exe)
        try:
            session.zvtime()  # the first answer binds the trigger key; it is not counted
            trips = [session.zvtime() for _ in range(TRIPS)]
            checks = [session.zvin() for _ in range(CHECKS)]
        finally:
            session.stop()
        results[title] = trips, checks
    print("\n%d zvtime round trips, from the game closing condump000.txt:" % TRIPS)
    for title, (trips, _) in results.items():
        print("  %-14s taken:    %s" % (title, summary([t for t, _ in trips])))
        print("  %-14s out.cfg:  %s" % ("", summary([w for _, w in trips])))
    print("\n%d whole zvin checks, from the typed line to the report's last line:" % CHECKS)
    for title, (_, checks) in results.items():
        print("  %-14s %s" % (title, summary(checks)))
    base = statistics.median(results[WAYS[0][0]][1])
    watched = statistics.median(results[WAYS[1][0]][1])
    print("  the watch saves %.0f ms of a check (median), %.0f%% of its time" % (base - watched,
                                                                                100 * (base - watched) / base))
    goal = [t for t, _ in results[WAYS[1][0]][0]]
    print("\ngoal with the watch: taken within 20 ms (median) and 50 ms (worst): %s" %
          ("met" if statistics.median(goal) <= 20 and max(goal) <= 50 else "NOT met"))


def measure_idle(wine, exe, seconds):
    print("\nIdle for %d s, the game running beside the program, nothing typed:" % seconds)
    if exe:
        print("  (%s: a build without ZANDROVEL_DUMP_POLL runs the same way in both rows)" % exe)
    for title, polling in WAYS:
        session = Session(wine, polling, exe)
        try:
            time.sleep(5)  # start-up work (the update check a second after start) is over
            pids = session.process_ids()
            cpu0, switches0 = cpu_and_wakeups(pids)
            time.sleep(seconds)
            cpu1, switches1 = cpu_and_wakeups(pids)
        finally:
            session.stop()
        print("  %-14s CPU %.2f s (%.2f%%), %d context switches (%.1f a second)" % (
            title, cpu1 - cpu0, 100 * (cpu1 - cpu0) / seconds, switches1 - switches0,
            (switches1 - switches0) / seconds))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--idle", type=int, metavar="SECONDS", help="measure the idle program instead")
    parser.add_argument("--exe", help="the Zandrovel.exe to measure (default: the windows build's)")
    args = parser.parse_args()
    if not (harness.BIN and harness.PREFIX and harness.WORK):
        sys.exit("ZV_BIN, ZV_WINEPREFIX and ZV_E2E_WORK must be set (scripts/bench sets them)")
    os.makedirs(harness.WORK, exist_ok=True)
    wine = harness.Wine()
    wine.start()
    try:
        if args.idle:
            measure_idle(wine, args.exe, args.idle)
        else:
            measure_latency(wine, args.exe)
    finally:
        wine.stop()


if __name__ == "__main__":
    main()
