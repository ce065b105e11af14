"""Runs Zandrovel in a demo mod directory under Wine, prints its log pane and saves a screenshot."""
import os
import shutil
import subprocess
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.join(root, "build", "windows")
os.environ.setdefault("ZV_BIN", os.path.join(build, "bin"))
os.environ.setdefault("ZV_WINEPREFIX", os.path.join(build, "wineprefix"))
os.environ.setdefault("ZV_E2E_WORK", os.path.join(build, "e2e-work"))
sys.path.insert(0, os.path.join(root, "tests", "e2e"))
import harness  # noqa: E402

demo = os.path.join(root, "build", "demo")
mod = os.path.join(demo, "Half-Life", "cstrike")
shutil.rmtree(demo, ignore_errors=True)
os.makedirs(mod)
open(os.path.join(mod, "config.cfg"), "w").close()
exe = os.path.join(mod, "Zandrovel.exe")
shutil.copyfile(os.path.join(harness.BIN, "Zandrovel.exe"), exe)

wine = harness.Wine()
wine.start()
try:
    wine.reg_delete()  # a first start, as a new user sees it
    program = wine.start_program(exe, "-debug", cwd=mod)
    code, question = wine.winctl("text", "--class", "#32770", "--title", "Zandrovel", "--timeout", "30000")
    print("Message box:", question)
    wine.winctl("click", "--class", "#32770", "--title", "Zandrovel", "--button", "No")
    wine.winctl("gone", "--class", "#32770", "--title", "Zandrovel")
    wine.winctl("show", "--class", "TfrmZV")
    time.sleep(1.5)
    code, log = wine.winctl("text", "--class", "TfrmZV", "--child", "Edit")
    print("Log pane of the main window:")
    for line in log.split("\r\n"):
        print("  " + line)
    picture = os.path.join(demo, "zandrovel.png")
    subprocess.run(["import", "-display", wine.env["DISPLAY"], "-window", "root", picture], check=True)
    print("Screenshot:", picture)
    wine.run(exe, "-close", cwd=mod)
    program.wait(30)
    print("Settings stored in the registry:")
    for name, (kind, data) in sorted(wine.reg_query().items()):
        print("  %-12s %-10s %s" % (name, kind, data[:40] + ("..." if len(data) > 40 else "")))
finally:
    wine.stop()
