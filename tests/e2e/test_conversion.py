"""Screenshot conversion through the menu: BMP files made by ImageMagick in the parent directory of the mod
directory become JPEG files a real decoder opens; a broken BMP file stays and is reported."""
import os
import subprocess

import harness
from hlsim import GameTestCase


class ConversionTest(GameTestCase):
    def test_menu_converts_the_screenshots_and_keeps_a_broken_one(self):
        self.mod = self.mod_dir()
        for name, colour in (("de_dust0000.bmp", "red"), ("de_dust0001.bmp", "blue"), ("logo.bmp", "green")):
            subprocess.run(["convert", "-size", "320x240", "xc:" + colour, "BMP3:" + os.path.join(self.dir, name)],
                           check=True)
        with open(os.path.join(self.dir, "de_dust1.jpg"), "wb") as taken:
            taken.write(b"an older picture")
        with open(os.path.join(self.dir, "broken00.bmp"), "wb") as broken:
            broken.write(b"BM this is not a picture")
        self.start_zandrovel()

        self.menu_command("mnuConvert")
        code, text = self.wine.winctl("text", "--class", "#32770", "--title", "Convert Screenshots", "--timeout", "20000")
        self.assertEqual(code, 0)
        self.assertIn("Zandrovel will now convert all your ingame screenshots into JPG format. Continue ?", text)
        self.assertEqual(self.wine.winctl("click", "--class", "#32770", "--title", "Convert Screenshots",
                                          "--button", "Yes")[0], 0)
        log = []

        def done():
            log[:] = self.log_pane()
            return "Done." in log

        harness.wait_until(done, 60, interval=0.2)
        self.assertIn("Done.", log)

        names = sorted(os.listdir(self.dir))
        self.assertNotIn("de_dust0000.bmp", names)
        self.assertNotIn("de_dust0001.bmp", names)
        self.assertIn("logo.bmp", names)
        self.assertIn("broken00.bmp", names)
        self.assertIn("ERROR: broken00.bmp is not a valid BMP file !", log)
        for name in ("de_dust2.jpg", "de_dust3.jpg"):
            size = subprocess.run(["identify", "-format", "%w %h %m", os.path.join(self.dir, name)],
                                  capture_output=True, text=True)
            self.assertEqual(size.stdout, "320 240 JPEG", name + size.stderr)
        self.stop_both()


if __name__ == "__main__":
    harness.main()
