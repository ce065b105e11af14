"""Start-up, single instance, close request, settings in the real registry, and the update hand-over."""
import os
import subprocess

import harness
from harness import QUESTION, win_path

DEFAULTS = {
    "AutoSave": ("REG_DWORD", "0x1"), "AutoVote": ("REG_DWORD", "0x0"), "AutoConvert": ("REG_DWORD", "0x0"),
    "AVK": ("REG_DWORD", "0x0"), "BrowsePB": ("REG_DWORD", "0x1"), "BrowseLive": ("REG_DWORD", "0x0"),
    "LiveName": ("REG_SZ", ""), "FKey": ("REG_DWORD", "0xc"), "SayCmd": ("REG_SZ", "say"),
    "LogIDs": ("REG_DWORD", "0x0"), "IRCPort": ("REG_DWORD", "0x1a0b"), "IRCChannel": ("REG_SZ", "#Brannowick"),
    "IRCNick": ("REG_SZ", ""), "IRCAltNick": ("REG_SZ", ""), "IRCUserName": ("REG_SZ", ""),
    "IRCRealName": ("REG_SZ", ""), "IRCIdent": ("REG_DWORD", "0x1"), "IRCenable": ("REG_DWORD", "0x0"),
    "SocksType": ("REG_DWORD", "0x0"), "SocksHost": ("REG_SZ", ""), "SocksPort": ("REG_DWORD", "0x438"),
    "SocksAuth": ("REG_DWORD", "0x0"), "SocksUser": ("REG_SZ", ""), "ZVAC": ("REG_DWORD", "0x0"),
    "AskAC": ("REG_DWORD", "0x1"),
    # The online services' addresses chosen by the player; empty: the built-in ones.
    "BannedListURL": ("REG_SZ", ""), "OnlineSearchURL": ("REG_SZ", ""),
    # The ban lists by address, none yet. LastModDir is written only when the player chooses a game.
    "BanLists": ("REG_MULTI_SZ", ""),
    # zvin and zvsay end with the Steam ban records once a key is set.
    "SteamInChecks": ("REG_DWORD", "0x1"),
    # "Check new players by themselves" is off until the player ticks it.
    "AutoCheck": ("REG_DWORD", "0x0"),
}


class StartupTest(harness.WineTestCase):
    def start_in_mod_dir(self, *args):
        mod = self.mod_dir()
        exe = self.install(mod)
        process = self.launch(exe, *args, cwd=mod)
        self.assertEqual(self.message_box(), QUESTION)
        return mod, exe, process

    def close_running(self, exe, cwd):
        try:
            closer = self.wine.run(exe, "-close", cwd=cwd)
        except subprocess.TimeoutExpired:
            self.fail("the running program did not handle the close request; windows:\n" + self.wine.windows())
        self.assertEqual(closer.returncode, 0)

    def test_first_start_creates_the_key_and_close_saves_all_defaults(self):
        self.assertIsNone(self.wine.reg_query())
        mod, exe, process = self.start_in_mod_dir()
        self.assertEqual(self.wine.reg_query(), {}, "the key is created, empty, when the settings load")
        self.answer("No")
        self.assertTrue(self.main_window_exists())
        self.assertEqual(self.log_pane()[0], "Initializing Zandrovel %s ..." % harness.VERSION)
        code, caption = self.wine.winctl("text", "--class", "TfrmZV")
        self.assertEqual(caption, 'Zandrovel - AntiCheat feature inactive (see menu "Options") !')

        self.close_running(exe, mod)
        self.assertEqual(self.wait_exit(process), 0)
        values = self.wine.reg_query()
        self.assertEqual(len(values), harness.SAVED_AT_FIRST_CLOSE, values)
        for name, expected in DEFAULTS.items():
            self.assertEqual(values[name], expected, name)
        self.assertNotIn("LastModDir", values)
        self.assertEqual(values["IRCHost"][0], "REG_SZ")
        self.assertTrue(values["IRCHost"][1])
        # The passwords are kept protected for the user, not as plain text.
        self.assertEqual(values["LivePass"][0], "REG_BINARY")
        self.assertEqual(values["SocksPass"][0], "REG_BINARY")
        self.assertEqual(values["SteamApiKey"][0], "REG_BINARY")
        self.assertFalse(self.main_window_exists())

    def test_second_instance_ends_with_255_and_brings_the_first_forward(self):
        mod, exe, process = self.start_in_mod_dir()
        self.answer("No")
        second = self.wine.run(exe, "-debug", cwd=mod)
        self.assertEqual(second.returncode, 255)
        self.assertIsNone(process.poll())
        self.assertTrue(self.main_window_exists())
        self.assertEqual(self.wine.winctl("find", "--class", "#32770", "--title", "Zandrovel",
                                          "--timeout", "500")[0], 1, "the second start shows no box")
        self.assertEqual(self.wine.winctl("visible", "--class", "TfrmZV")[0], 0,
                         "the first one's main window is brought forward")
        self.close_running(exe, mod)
        self.assertEqual(self.wait_exit(process), 0)

    def test_close_without_running_instance_ends_quietly(self):
        mod = self.mod_dir()
        exe = self.install(mod)
        result = self.wine.run(exe, "/CLOSE", cwd=mod, timeout=30)
        self.assertEqual(result.returncode, 0)
        self.assertIsNone(self.wine.reg_query(), "a close request loads no settings")

    def test_directory_without_config_cfg_is_refused(self):
        game = self.mod_dir("valve", config=False)
        exe = self.install(game)
        process = self.launch(exe, cwd=game)
        self.assertEqual(self.message_box(), 'ERROR: "%s\\" is no valid HL mod directory. Either install '
                         'Zandrovel into an HL mod dir or start it with parameter -dir DIRNAME !' % win_path(game))
        self.assertFalse(self.main_window_exists())
        self.answer("OK")
        self.assertEqual(self.wait_exit(process), 0)
        self.assertIsNone(self.wine.reg_query())

    def test_missing_dir_is_reported_and_start_up_goes_on(self):
        game = self.mod_dir("valve", config=False)
        exe = self.install(game)
        missing = win_path(os.path.join(self.dir, "nowhere"))
        process = self.launch(exe, "-dir", missing, cwd=game)
        self.assertEqual(self.message_box(), 'ERROR: Could not change to mod directory "%s\\" !' % missing)
        self.answer("OK")
        self.assertIn("is no valid HL mod directory", self.message_box())
        self.answer("OK")
        self.assertEqual(self.wait_exit(process), 0)

    def test_yes_to_the_question_and_to_the_consent_activates_anticheat(self):
        mod, exe, process = self.start_in_mod_dir("-DIR", win_path(self.mod_dir()))
        self.answer("Yes")
        consent = self.message_box()
        self.assertTrue(consent.startswith("By activating the Zandrovel AntiCheat feature you"), consent)
        self.assertTrue(consent.endswith('you will have to click "No".'), consent)
        self.answer("Yes")
        code, caption = self.wine.winctl("text", "--class", "TfrmZV")
        self.assertEqual(caption, "Zandrovel")
        self.close_running(exe, mod)
        self.assertEqual(self.wait_exit(process), 0)
        self.assertEqual(self.wine.reg_query()["ZVAC"], ("REG_DWORD", "0x1"))

        # Activated: the next start asks nothing.
        process = self.launch(exe, cwd=mod)
        self.assertTrue(self.main_window_exists(timeout=20000))
        self.assertEqual(self.wine.winctl("find", "--class", "#32770", "--title", "Zandrovel",
                                          "--timeout", "1000")[0], 1)
        self.close_running(exe, mod)
        self.assertEqual(self.wait_exit(process), 0)

    def test_do_not_ask_again_stops_the_question(self):
        mod, exe, process = self.start_in_mod_dir()
        box = ("--class", "#32770", "--title", "Zandrovel")
        self.assertEqual(self.wine.winctl("click", *box, "--button", "Do not ask again")[0], 0)
        self.answer("No")
        self.close_running(exe, mod)
        self.assertEqual(self.wait_exit(process), 0)
        self.assertEqual(self.wine.reg_query()["AskAC"], ("REG_DWORD", "0x0"))
        self.assertEqual(self.wine.reg_query()["ZVAC"], ("REG_DWORD", "0x0"))

        # Not asked again; the Options menu still offers AntiCheat, with its consent.
        process = self.launch(exe, cwd=mod)
        self.assertTrue(self.main_window_exists(timeout=20000))
        self.assertEqual(self.wine.winctl("find", *box, "--timeout", "1000")[0], 1, "no question")
        self.menu_command("mnuZVAC")
        self.assertTrue(self.message_box().startswith("By activating the Zandrovel AntiCheat feature"))
        self.answer("Yes")
        self.close_running(exe, mod)
        self.assertEqual(self.wait_exit(process), 0)
        self.assertEqual(self.wine.reg_query()["ZVAC"], ("REG_DWORD", "0x1"))

    def test_enter_answers_no_to_both_anticheat_questions(self):
        box = ("--class", "#32770", "--title", "Zandrovel")
        mod, exe, process = self.start_in_mod_dir()
        code, default = self.wine.winctl("default-button", *box)
        self.assertEqual((code, default.strip()), (0, "No"), "the start-up question")
        self.assertEqual(self.wine.winctl("press-enter", *box)[0], 0)
        self.assertEqual(self.wine.winctl("gone", *box, "--timeout", "10000")[0], 0)

        self.menu_command("mnuZVAC")
        consent = self.message_box()
        self.assertTrue(consent.startswith("By activating the Zandrovel AntiCheat feature you agree to have in game "
                                           "screenshots taken"), consent)
        code, default = self.wine.winctl("default-button", *box)
        self.assertEqual((code, default.strip()), (0, "No"), "the consent question")
        self.assertEqual(self.wine.winctl("press-enter", *box)[0], 0)
        self.assertEqual(self.wine.winctl("gone", *box, "--timeout", "10000")[0], 0)
        code, caption = self.wine.winctl("text", "--class", "TfrmZV")
        self.assertEqual(caption, 'Zandrovel - AntiCheat feature inactive (see menu "Options") !')
        self.close_running(exe, mod)
        self.assertEqual(self.wait_exit(process), 0)
        self.assertEqual(self.wine.reg_query()["ZVAC"], ("REG_DWORD", "0x0"), "two presses of Enter turn nothing on")

    def test_stored_settings_are_read_and_saved_back_normalised(self):
        self.wine.reg_add("SayStr", "REG_SZ", "left over")
        self.wine.reg_add("AutoVote", "REG_DWORD", "7")
        self.wine.reg_add("IRCenable", "REG_DWORD", "1")
        self.wine.reg_add("FKey", "REG_SZ", "5")  # another type: the default stays
        self.wine.reg_add("LivePass", "REG_SZ", "plain")  # as an earlier version stored it
        mod, exe, process = self.start_in_mod_dir("-noirc")
        self.assertNotIn("SayStr", self.wine.reg_query())
        self.answer("No")
        self.close_running(exe, mod)
        self.wait_exit(process)
        values = self.wine.reg_query()
        self.assertEqual(values["AutoVote"], ("REG_DWORD", "0x1"))
        self.assertEqual(values["IRCenable"], ("REG_DWORD", "0x0"))
        self.assertEqual(values["FKey"], ("REG_DWORD", "0xc"))
        self.assertEqual(values["LivePass"][0], "REG_BINARY")
        self.assertNotIn("SayStr", values)

    def test_update_hand_over_across_three_processes(self):
        program_dir = os.path.join(self.dir, "program")
        os.makedirs(program_dir)
        exe = self.install(program_dir)
        mod = self.mod_dir(os.path.join("Half Life", "cstrike"))
        secret = self.trust_test_signing_key()
        first = self.launch(exe, "-dir", win_path(mod), cwd=self.dir)
        self.assertEqual(self.message_box(), QUESTION)
        self.answer("No")

        # A downloaded update lies beside the program with its signature.
        update, update_bytes = self.place_signed_update(program_dir, secret)

        # Closing the old version (as the update check closes it, not by a second start, which would
        # remove the update file first) starts the update, which replaces the program and restarts it
        # with the same arguments (a mod directory with a blank in it); the new program removes the update.
        self.close_main_window(first)
        self.assertEqual(self.wait_exit(first), 0)
        self.assertEqual(self.message_box(timeout=40000), QUESTION)
        harness.wait_until(lambda: not os.path.exists(update), 30, interval=0.2)
        self.assertFalse(os.path.exists(update), "the restarted program deletes zvupdate.exe")
        self.assertFalse(os.path.exists(update + ".sig"), "and its signature")
        with open(exe, "rb") as replaced:
            self.assertEqual(replaced.read(), update_bytes)
        self.answer("No")
        self.assertTrue(self.main_window_exists())
        self.close_running(exe, self.dir)
        code, _ = self.wine.winctl("gone", "--class", "TfrmZV", "--timeout", "10000")
        self.assertEqual(code, 0, "the restarted program closes on request")


if __name__ == "__main__":
    harness.main()
