"""The in-process Windows tests of the main window (tests/win32), run under Wine."""
import os

import harness


class Win32HostTest(harness.WineTestCase):
    def test_main_window_in_process(self):
        result = self.wine.run(os.path.join(harness.BIN, "zv_win32_tests.exe"), cwd=self.dir, timeout=120)
        output = result.stdout.decode("latin-1")
        print(output)
        self.assertEqual(result.returncode, 0, output)
        self.assertIn("PASSED: 0 failure(s)", output)


if __name__ == "__main__":
    harness.main()
