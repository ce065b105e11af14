"""The in-process Windows tests of the screen, clipboard and text calls (tests/win32/screen_test.cpp)."""
import os

import harness


class Win32ScreenTest(harness.WineTestCase):
    def test_screen_clipboard_and_text_in_process(self):
        result = self.wine.run(os.path.join(harness.BIN, "zv_win32_screen_tests.exe"), cwd=self.dir, timeout=120)
        output = result.stdout.decode("latin-1")
        print(output)
        self.assertEqual(result.returncode, 0, output)
        self.assertIn("PASSED: 0 failure(s)", output)


if __name__ == "__main__":
    harness.main()
