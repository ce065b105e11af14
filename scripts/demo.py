"""The main job on this machine: a demo mod directory laid out as today's Steam client installs it, with a
banned list, the game simulator playing today's client (an SDL window of hl.exe, Steam ids in status) and
Zandrovel under Wine, a zvin check typed into the simulated console, the console transcript printed, and a
screenshot of the shown main window saved as build/demo/zandrovel.png. An update host on loopback answers
the program's update check with its own version, so no update is offered. A community's ban list is served
over https on loopback (its certificate from a demo authority this Wine prefix trusts while the demo runs)
and added as a ban list by address, so the check's answer has its section too. A clearly named stand-in of
the Steam Web API on the same server answers zvbans (and the Steam section of zvin) with made-up records."""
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
from hlsim import Hlsim  # noqa: E402

# The simulated server's players STEAM_0:1:12345 and STEAM_0:0:777, named here in two other spellings of
# their Steam ids; an old WONID and a placeholder name nobody on it.
BANNED_LIST = (b"// blacklist_banned.cfg (demo)\r\n"
               b"banid 0.000 [U:1:24691] // wallhack\r\n"
               b"banid 0.000 234567 // speedhack, banned 2002\r\n"
               b"banid 0.000 76561197960267282 // aimbot\r\n"
               b"banid 0.000 STEAM_ID_LAN\r\n")

# A community's ban list, as a server's "writeid" writes it; one account is in both lists.
COMMUNITY_LIST = (b"// banned.cfg of a community's servers (demo)\r\n"
                  b"banid 0.0 STEAM_0:1:12345 kick // wallhack, seen on our servers\r\n"
                  b"banid 0.0 STEAM_0:0:4242 // not on this server\r\n")
COMMUNITY_TITLE = "Community bans (demo)"

# A stand-in of the Steam Web API on loopback, not Steam's own: the same https server answers as the API's
# documentation shows, with made-up records. STEAM_0:1:12345 has a VAC ban; STEAM_0:0:777's public friend
# list names him and STEAM_0:0:4242, whom the community's list names. The key is a made-up one too.
STEAM_KEY = "00000000000000000000000000000000"
STAND_IN_BANS = (b'{"players":['
                 b'{"SteamId":"76561197960290419","CommunityBanned":false,"VACBanned":true,"NumberOfVACBans":1,'
                 b'"DaysSinceLastBan":120,"NumberOfGameBans":0,"EconomyBan":"none"},'
                 b'{"SteamId":"76561197960267282","CommunityBanned":false,"VACBanned":false,"NumberOfVACBans":0,'
                 b'"DaysSinceLastBan":0,"NumberOfGameBans":0,"EconomyBan":"none"}]}')
STAND_IN_PROFILES = b'{"response":{"players":[{"steamid":"76561197960290419","timecreated":1262304000}]}}'
STAND_IN_FRIENDS = {
    "76561197960267282": b'{"friendslist":{"friends":[{"steamid":"76561197960290419","relationship":"friend",'
                         b'"friend_since":1500000000},{"steamid":"76561197960274212","relationship":"friend",'
                         b'"friend_since":1500000000}]}}',
    "76561197960290419": b'!status 401',  # a private friend list
}

demo = os.path.join(root, "build", "demo")
mod = os.path.join(demo, "Steam", "steamapps", "common", "Half-Life", "cstrike")
shutil.rmtree(demo, ignore_errors=True)
os.makedirs(mod)
open(os.path.join(mod, "config.cfg"), "w").close()
with open(os.path.join(mod, "liblist.gam"), "w") as liblist:
    liblist.write('game "Counter-Strike"\n')
with open(os.path.join(mod, "blacklist_banned.cfg"), "wb") as listing:
    listing.write(BANNED_LIST)
exe = os.path.join(mod, "Zandrovel.exe")
shutil.copyfile(os.path.join(harness.BIN, "Zandrovel.exe"), exe)


def build_version():
    """The version the build's program calls itself (written by the CMake configuration)."""
    with open(os.path.join(build, "release_info.txt")) as facts:
        return dict(line.strip().partition("=")[::2] for line in facts)["version"]


def say(title, lines):
    print(title)
    for line in lines:
        print("  " + line)


# The update host's version file as a release of this very version would serve it: no newer version.
update_host = os.path.join(demo, "update-host")
os.makedirs(update_host)
with open(os.path.join(update_host, "zandrovel.txt"), "wb") as version_file:
    version_file.write(build_version().encode("ascii") + b"\r\n-\r\n")
server, address = harness.serve_folder(update_host)

# The community's list over https, with a certificate of a demo authority.
certificates = os.path.join(demo, "certificates")
subprocess.run([sys.executable, os.path.join(root, "tests", "support", "make_test_certs.py"), certificates],
               check=True)
lists = harness.Services(certificates, "good")
lists.serve("banned.cfg", COMMUNITY_LIST)
lists.serve("ISteamUser_GetPlayerBans_v1", STAND_IN_BANS)
lists.serve("ISteamUser_GetPlayerSummaries_v2", STAND_IN_PROFILES)
for account, answer in STAND_IN_FRIENDS.items():
    lists.serve("ISteamUser_GetFriendList_v1_" + account, answer)
authority = harness.win_path(os.path.join(certificates, "ca.der"))

wine = harness.Wine()
wine.env["ZANDROVEL_UPDATE_ADDRESS"] = address
wine.env["ZANDROVEL_STEAM_API_ADDRESS"] = lists.address
wine.env["ZANDROVEL_STEAM_API_KEY"] = STEAM_KEY
wine.start()
try:
    wine.winctl("trust-root", "--file", authority)
    wine.reg_delete()  # a first start, as a new user sees it
    # The ban list as Options, "Ban lists ..." keeps it; its copy is fetched at start, beside the program.
    wine.reg_add("BanLists", "REG_MULTI_SZ", "1\t%s\t%s/banned.cfg" % (COMMUNITY_TITLE, lists.address))
    harness.forget_user_data()
    program = wine.start_program(exe, cwd=mod)
    code, question = wine.winctl("text", "--class", "#32770", "--title", "Zandrovel", "--timeout", "30000")
    print("Zandrovel asks:", question, "-> No")
    wine.winctl("click", "--class", "#32770", "--title", "Zandrovel", "--button", "No")
    wine.winctl("gone", "--class", "#32770", "--title", "Zandrovel")

    # The update check a second after start, answered by the update host above.
    def update_checked():
        code, log = wine.winctl("text", "--class", "TfrmZV", "--child", "Edit")
        lines = log.split("\r\n")
        return any(line == "Checking for update ..." and answer for line, answer in zip(lines, lines[1:]))
    harness.wait_until(update_checked, 30, interval=0.3)

    def list_fetched():
        code, log = wine.winctl("text", "--class", "TfrmZV", "--child", "Edit")
        return 'Ban list "%s" updated: 2 entries.' % COMMUNITY_TITLE in log.split("\r\n")
    harness.wait_until(list_fetched, 30, interval=0.3)

    game = Hlsim(wine, mod, steam=True)
    game.start("--windowed")
    game.type("zvin")
    game._wait(lambda: any(line.endswith(" in %s." % COMMUNITY_TITLE) for line in game.transcript()), 30)
    time.sleep(1)
    say("Game console (simulated) after typing zvin:", game.transcript())
    print("Steam Web API: a stand-in on loopback (%s, made-up records), not Steam's own." % lists.address)
    before = len(game.transcript())
    game.type("zvbans")
    game._wait(lambda: any(line.endswith("with Steam bans.") for line in game.transcript()[before:]), 30)
    time.sleep(1)
    say("Game console (simulated) after typing zvbans:", game.transcript()[before:])
    game.quit()

    # Show the main window as a double click on the tray icon does, and photograph it.
    wine.winctl("post", "--class", "TfrmZV", "--msg", "0x401", "--lparam", "0x203")
    time.sleep(1.5)
    code, log = wine.winctl("text", "--class", "TfrmZV", "--child", "Edit")
    say("Log pane of the main window:", log.split("\r\n"))
    picture = os.path.join(demo, "zandrovel.png")
    # The main window alone: its rectangle cut out of the screen, frame and caption included.
    code, rect = wine.winctl("rect", "--class", "TfrmZV")
    x, y, width, height = (int(n) for n in rect.split())
    subprocess.run(["import", "-display", wine.env["DISPLAY"], "-window", "root", "-crop",
                    "%dx%d+%d+%d" % (width, height, max(x, 0), max(y, 0)), "+repage", picture], check=True)
    print("Screenshot:", picture)
    if os.path.exists(os.path.join(mod, "Zandrovel.txt")):
        with open(os.path.join(mod, "Zandrovel.txt"), "rb") as logfile:
            say("Zandrovel.txt:", logfile.read().decode("latin-1").split("\r\n"))

    wine.winctl("close", "--class", "TfrmZV")
    program.wait(30)
finally:
    wine.winctl("trust-root", "--file", authority, "--remove", "1")
    wine.stop()
    server.shutdown()
    server.server_close()
    lists.stop()
