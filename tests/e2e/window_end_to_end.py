#!/usr/bin/env python3
"""The window, end to end: the real vantrel.exe under Wine, driven with xdotool
and read back from screenshots, its standard error and its configuration file.

Usage: window_end_to_end.py VANTREL_EXE WINEPREFIX SCREENSHOT_DIR
"""
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from build_tree import project_version  # noqa: E402
from window_driver import PAGES, VantrelWindow, VirtualDisplay, set_prefix_dpi, tab_centre, wait_until  # noqa: E402

EXE, PREFIX, SHOTS = sys.argv[1], sys.argv[2], sys.argv[3]
# The window is built in app/ of its tree.
BUILD_DIR = os.path.dirname(os.path.dirname(os.path.abspath(EXE)))

GREEN = {"background": "0A140A", "panel": "102410", "highlight": "1A3D1A"}
AMBER_BACKGROUND = "140D05"
# Inside a tab but clear of its label and outline.
TAB_PROBE_X = 150


def tab_probe(index):
    return TAB_PROBE_X, tab_centre(index)[1]


def config_text(**overrides):
    values = {"theme": "green-phosphor", "reducedMotion": "false"}
    values.update(overrides)
    return "".join(f"{key}={value}\n" for key, value in values.items())


class WindowEndToEnd(unittest.TestCase):
    def window(self, name, **config):
        return VantrelWindow(EXE, PREFIX, config=config_text(**config), shots_dir=os.path.join(SHOTS, name),
                             name=name)

    def test_start_line_snapshot_tabs_theme_and_close(self):
        with self.window("window-basics") as app:
            app.wait_status(r"snapshot #\d+", timeout=60)
            first = app.stderr_lines()[0]
            self.assertRegex(first, r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ INFO app: Vantrel 0\.1\.0 starting \(phase 4 UI\)$")

            # Keys 1 to 9 move the highlight; 9 last, since digits typed on
            # the Search page are text.
            for page in range(9):
                app.key(str(page + 1))
                app.wait_pixel(*tab_probe(page), GREEN["highlight"])
                shot = app.screenshot(f"{page + 1}-{PAGES[page]}")
                others = [app.pixel(*tab_probe(other), shot) for other in range(9) if other != page]
                self.assertEqual(set(others), {GREEN["panel"]}, f"only tab {page} is highlighted")

            # AltGr arrives as Ctrl+Alt: on the Search page it types, it
            # does not switch pages as Ctrl+7 would.
            app.key("ctrl+alt+7")
            time.sleep(1)  # several timer frames: a page switch would show by now
            shot = app.screenshot("search-after-altgr-7")
            self.assertEqual(app.pixel(*tab_probe(8), shot), GREEN["highlight"])
            self.assertEqual(app.pixel(*tab_probe(6), shot), GREEN["panel"])

            app.key("ctrl+t")
            app.wait_pixel(1100, 600, AMBER_BACKGROUND)
            app.screenshot("amber")
            with open(app.path("vantrel.cfg")) as saved:
                self.assertIn("theme=amber\n", saved.read())

            exit_code, seconds = app.close()
            self.assertEqual(exit_code, 0)
            self.assertLess(seconds, 5.0)
            self.assertFalse(os.path.exists(app.path("vtl_crash.txt")))

    def test_an_idle_window_shows_a_snapshot_a_second_and_pauses(self):
        with self.window("window-display-tick") as app:
            app.wait_status(r"snapshot #\d+", timeout=60)
            time.sleep(3)  # let the status bar's one-second window settle
            fps = int(app.wait_status(r"(\d+) fps", timeout=20).group(1))
            self.assertGreaterEqual(fps, 1)
            self.assertLessEqual(fps, 2, "a still window presents about one frame a tick")

            app.key("space")
            paused = app.wait_status(r"snapshot #(\d+).*Paused", timeout=20)
            app.screenshot("paused")
            time.sleep(2.5)  # two ticks or more
            self.assertEqual(app.wait_status(r"snapshot #(\d+)").group(1), paused.group(1),
                             "paused, the snapshot shown stays")
            app.key("F5")
            app.wait_status(rf"snapshot #(?!{paused.group(1)}\b)\d+.*Paused", timeout=20)
            app.key("Pause")
            wait_until(lambda: "Paused" not in app.status_bar_text(), 20, 0.5, "the display to resume")
            app.close()

    def status_bar_ink(self, app, scale):
        """Height of the status bar's left text, in pixels, below its top line."""
        width, height = app.client_size()
        bar_top = height - round(26 * scale)
        line = round(2 * scale)
        return app.ink_height(round(8 * scale), bar_top + line, round(300 * scale), round(26 * scale) - line,
                              GREEN["panel"])

    def test_a_scaled_display_draws_everything_half_as_large_again(self):
        with self.window("window-dpi-100") as app:
            app.wait_status(r"snapshot #\d+", timeout=60)
            # The pages get the whole 1180 x 760 DIPs; the frame comes on top.
            self.assertEqual(app.client_size(), (1180, 760))
            app.screenshot("summary-at-100-percent")
            ink_at_100 = self.status_bar_ink(app, 1.0)
            app.close()

        set_prefix_dpi(PREFIX, 144)
        try:
            with self.window("window-dpi-150") as app:
                app.scale = 1.5
                app.wait_status(r"snapshot #\d+", timeout=60)
                self.assertEqual(app.client_size(), (1770, 1140))
                shot = app.screenshot("summary-at-150-percent")
                # The rail: 170 DIPs are 255 pixels.
                self.assertEqual(app.pixel(250, 700, shot), GREEN["panel"])
                self.assertEqual(app.pixel(259, 700, shot), GREEN["background"])
                ink_at_150 = self.status_bar_ink(app, 1.5)
                self.assertGreater(ink_at_100, 5)
                self.assertAlmostEqual(ink_at_150 / ink_at_100, 1.5, delta=0.3)

                # Every page at this scale, kept for review; 9 last, since
                # digits typed on the Search page are text.
                for page, name in enumerate(PAGES):
                    app.key(str(page + 1))
                    app.wait_pixel(round(TAB_PROBE_X * 1.5), round(tab_centre(page)[1] * 1.5), GREEN["highlight"])
                    app.screenshot(f"{page + 1}-{name}-at-150-percent")

                x, y = tab_centre(3)
                app.click(round(x * 1.5), round(y * 1.5))
                app.wait_pixel(round(TAB_PROBE_X * 1.5), round(y * 1.5), GREEN["highlight"])
                app.screenshot("services-tab-at-150-percent")
                self.assertEqual(app.pixel(round(TAB_PROBE_X * 1.5), round(tab_centre(0)[1] * 1.5)), GREEN["panel"])

                # Dragged smaller than 960 x 640 DIPs, the client area stops there.
                app.resize_by_keyboard(-2000, -2000)
                self.assertEqual(app.client_size(), (1440, 960))
                app.wait_status(r"snapshot #\d+")  # drawn at the new size
                app.screenshot("smallest-at-150-percent")
                app.close()
        finally:
            set_prefix_dpi(PREFIX, None)


class ShippedResources(unittest.TestCase):
    def resources(self, *arguments):
        return subprocess.run(["wrestool", *arguments, EXE], check=True, capture_output=True).stdout

    def test_icon_group_one_holds_six_sizes_at_32_bits(self):
        with tempfile.NamedTemporaryFile(suffix=".ico") as icon:
            icon.write(self.resources("-x", "--type=14", "--name=1"))
            icon.flush()
            listing = subprocess.run(["icotool", "-l", icon.name], check=True, capture_output=True, text=True).stdout
        images = re.findall(r"--width=(\d+) --height=(\d+) --bit-depth=(\d+)", listing)
        self.assertEqual(sorted(int(w) for w, h, _ in images), [16, 32, 48, 64, 128, 256])
        self.assertTrue(all(w == h and depth == "32" for w, h, depth in images), listing)

    def test_manifest_runs_as_invoker(self):
        manifest = self.resources("-x", "--raw", "--type=24").decode()
        self.assertRegex(manifest, r'requestedExecutionLevel\s+level="asInvoker"\s+uiAccess="false"')

    def test_manifest_names_the_project_version(self):
        manifest = self.resources("-x", "--raw", "--type=24").decode()
        # An assembly's version has four numbers.
        version = ".".join((project_version(BUILD_DIR).split(".") + ["0"] * 4)[:4])
        self.assertRegex(manifest, rf'<assemblyIdentity [^>]*version="{re.escape(version)}"')

    def test_a_windows_gui_program(self):
        headers = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", EXE], check=True, capture_output=True,
                                 text=True).stdout
        self.assertRegex(headers, r"Subsystem\s+00000002\s+\(Windows GUI\)")
        self.assertNotRegex(headers, r"DLL Name: (libstdc\+\+|libgcc|libwinpthread)")


if __name__ == "__main__":
    with VirtualDisplay():
        unittest.main(argv=sys.argv[:1], verbosity=2)
