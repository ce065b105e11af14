"""The in-process Windows tests (tests/win32), run under Wine: the main window with its menus and dialogs,
the screen, clipboard and text calls of the capture, a close request during the set-up, the platform
layer's files, fonts and message-box owners, the dates of files in time zones with daylight saving, the
sockets, the folder watch, the tray icon, and the ban lists dialog."""
import os

import harness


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


if __name__ == "__main__":
    harness.main()
