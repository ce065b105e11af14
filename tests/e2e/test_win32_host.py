"""The in-process Windows tests (tests/win32), run under Wine: the main window with its menus and dialogs,
the screen, clipboard and text calls of the capture, a close request during the set-up, the platform
layer's files, fonts and message-box owners, the dates of files in time zones with daylight saving, the
sockets, the folder watch, the tray icon, the ban lists dialog, and the marks and save dialogs."""
import os

import harness

HELLO = "\u041f\u0440\u0438\u0432\u0435\u0442"    # "Привет"
YELLOW = "\u0416\u0451\u043b\u0442\u044b\u0439"   # "Жёлтый"


class Win32InProcessTest(harness.WineTestCase):
    def run_in_process(self, exe, *args):
        result = self.wine.run(os.path.join(harness.BIN, exe), *args, cwd=self.dir, timeout=120)
        output = result.stdout.decode("latin-1")
        print(output)
        self.assertEqual(result.returncode, 0, output)
        self.assertIn("PASSED: 0 failure(s)", output)

    def test_main_window_in_process(self):
        self.run_in_process("zv_win32_tests.exe")

    def test_screen_clipboard_and_text_in_process(self):
        self.run_in_process("zv_win32_screen_tests.exe")

    def test_close_request_during_set_up_in_process(self):
        self.run_in_process("zv_win32_close_tests.exe")

    def test_files_fonts_and_message_box_owners_in_process(self):
        self.run_in_process("zv_win32_platform_tests.exe")

    def test_file_dates_in_zones_with_daylight_saving_in_process(self):
        # Wine takes the system's time zone from TZ; each zone runs in a program of its own.
        original = self.wine.env.pop("TZ", None)
        self.addCleanup(lambda: self.wine.env.update(TZ=original) if original else self.wine.env.pop("TZ", None))
        for zone in ("Europe/Berlin", "America/New_York", "Australia/Sydney"):
            with self.subTest(zone=zone):
                self.wine.env["TZ"] = zone
                self.run_in_process("zv_win32_file_date_tests.exe", zone)

    def test_sockets_in_process(self):
        self.run_in_process("zv_win32_socket_tests.exe")

    def test_folder_watch_in_process(self):
        self.run_in_process("zv_win32_watch_tests.exe")

    def test_tray_icon_in_process(self):
        self.run_in_process("zv_win32_tray_tests.exe")

    def test_ban_lists_dialog_in_process(self):
        self.run_in_process("zv_win32_ban_lists_tests.exe")

    def test_marks_and_save_dialogs_in_process(self):
        self.run_in_process("zv_win32_marks_dialogs_tests.exe")

    def test_online_services_dialog_in_process(self):
        self.run_in_process("zv_win32_online_services_tests.exe")

    def test_question_tick_and_second_start_in_process(self):
        self.run_in_process("zv_win32_instance_tests.exe")

    def test_ban_lists_dialog_driven_from_another_process(self):
        # The test program shows the dialog with two lists and writes what reaches the program into a log;
        # winctl reads the list view, selects, double-clicks, types, ticks and presses from outside.
        log = os.path.join(self.dir, "actions.txt")
        process = self.launch(os.path.join(harness.BIN, "zv_win32_ban_lists_tests.exe"), "show", harness.win_path(log))

        def actions():
            with open(log, "rb") as source:
                return source.read().decode("utf-8").splitlines()

        lists = "Ban lists"
        self.assertEqual(self.dialog_columns(lists, timeout=30000),
                         ["Title", "Address", "Entries", "Last updated", "State"])
        self.assertEqual(self.dialog_rows(lists), [
            (False, [HELLO, "https://bans.example.org/banned.cfg", "12", "2026-12-14 06:00", "Up to date"]),
            (False, ["lists.example.net", "http://lists.example.net/players.json", "", "", "Not used"])])

        # Add: a refused address is told in the program's box, the typed values stay; then it is accepted.
        self.press_dialog_button(lists, "Add ...")
        self.assertTrue(self.dialog_box_ticked("Add ban list", "Use this list"))
        self.set_dialog_edit_text("Add ban list", 0, YELLOW)
        self.set_dialog_edit_text("Add ban list", 1, "ftp://example.org/x.cfg")
        self.press_dialog_button("Add ban list", "OK")
        self.assertEqual(self.message_box(timeout=10000),
                         "ERROR: A ban list's address starts with https:// or http:// !")
        self.answer("OK")
        self.assertEqual(self.dialog_edit_text("Add ban list", 0), YELLOW)
        self.set_dialog_edit_text("Add ban list", 1, "https://example.org/x.cfg")
        self.tick_dialog_box("Add ban list", "Use this list", False)
        self.press_dialog_button("Add ban list", "OK")
        self.assertTrue(self.dialog_gone("Add ban list"))
        self.assertTrue(harness.wait_until(lambda: len(self.dialog_rows(lists)) == 3, 10))
        self.assertEqual(self.dialog_rows(lists)[2], (True, [YELLOW, "https://example.org/x.cfg", "", "", "Not used"]))

        # Edit by a double click on the first row; the second row selected and removed; Update now; OK.
        self.double_click_dialog_row(lists, 0)
        self.assertEqual(self.dialog_edit_text("Edit ban list", 1), "https://bans.example.org/banned.cfg")
        self.set_dialog_edit_text("Edit ban list", 0, HELLO + " 2")
        self.press_dialog_button("Edit ban list", "OK")
        self.assertTrue(self.dialog_gone("Edit ban list"))
        self.select_dialog_row(lists, 1)
        self.assertEqual([selected for selected, _ in self.dialog_rows(lists)], [False, True, False])
        self.press_dialog_button(lists, "Remove")
        self.assertTrue(harness.wait_until(lambda: len(self.dialog_rows(lists)) == 2, 10))
        self.press_dialog_button(lists, "Update now")
        self.assertTrue(harness.wait_until(lambda: "update 2" in actions(), 10), actions())
        self.press_dialog_button(lists, "OK")
        self.assertEqual(self.wait_exit(process), 0)
        self.assertEqual(actions(), [
            "accept -1 1\t%s\tftp://example.org/x.cfg" % YELLOW,
            "accept -1 0\t%s\thttps://example.org/x.cfg" % YELLOW,
            "accept 0 1\t%s 2\thttps://bans.example.org/banned.cfg" % HELLO,
            "update 2",
            "kept 2",
            "list 1\t%s 2\thttps://bans.example.org/banned.cfg" % HELLO,
            "list 0\t%s\thttps://example.org/x.cfg" % YELLOW])


if __name__ == "__main__":
    harness.main()
