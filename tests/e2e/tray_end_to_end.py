#!/usr/bin/env python3
"""The icon beside the clock, end to end: the real vantrel.exe under Wine with
alerts on, closing to the icon, and a Critical finding forced through its test
hook. Wine's stand-alone notification area shows the icon, and its tooltip
the CPU and memory figures; the held finding raises one balloon, which shows
beside the icon; the event a click on the balloon sends opens the Insights
page (Wine shows balloons but does not report clicks on them, so the test
sends that event as Explorer would); closing hides the window while the program runs on, and Exit from
the icon's menu ends it with code 0.

Usage: tray_end_to_end.py VANTREL_EXE TRAY_EVENT_EXE WINEPREFIX SCREENSHOT_DIR
"""
import os
import re
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_driver import VantrelWindow, VirtualDisplay, plain, tab_centre, wait_until  # noqa: E402

EXE, TRAY_EVENT, PREFIX, SHOTS = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
HIGHLIGHT = "1A3D1A"  # green phosphor's selected fill
INSIGHTS_TAB = 6


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], capture_output=True, text=True, timeout=30).stdout.split()


def visible_windows(name_pattern):
    return xdotool("search", "--onlyvisible", "--name", name_pattern)


def geometry(window):
    """(x, y, width, height) of an X window on the screen."""
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True,
                         timeout=30).stdout
    values = dict(line.split("=", 1) for line in out.split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def screen_text(app, x, y, width, height, name):
    """OCR of a part of the whole screen."""
    shot = os.path.join(app.shots_dir, f"{name}.png")
    subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", shot], check=True,
                   timeout=30)
    return subprocess.run(["tesseract", shot, "-", "--psm", "6"], capture_output=True, text=True,
                          timeout=60).stdout


class TrayEndToEnd(unittest.TestCase):
    def test_icon_tooltip_balloon_close_to_tray_and_exit(self):
        config = "theme=green-phosphor\nalerts=critical\ncloseToTray=true\n"
        app = VantrelWindow(EXE, PREFIX, config=config, shots_dir=os.path.join(SHOTS, "tray"), name="tray")
        app.env["VANTREL_TEST_INSIGHT"] = "held"
        with app:
            app.wait_status(r"snapshot #\d+", timeout=90)
            tray = wait_until(lambda: visible_windows("^Wine System Tray$"), 30, 0.5, "Wine's notification area")[0]
            # Without a window manager both windows open at the top left:
            # the program's is moved off the notification area.
            subprocess.run(["xdotool", "windowmove", app.window, "300", "300"], check=True, timeout=30)
            x, y, width, height = geometry(tray)
            icon = (x + height // 2, y + height // 2)
            subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                            os.path.join(app.shots_dir, "tray-icon.png")], check=True, timeout=30)

            # The tooltip of the first icon, its figures from the same
            # formatters as the window's.
            subprocess.run(["xdotool", "mousemove", str(icon[0]), str(icon[1])], check=True, timeout=30)
            tip = wait_until(lambda: re.search(r"CPU\s+(\d+|--)\s*%?\s+Memory\s+(\d+|--)",
                                               screen_text(app, x, y, 600, 80, "tooltip")), 30, 1, "the tooltip")
            self.assertIsNotNone(tip)
            # Off the icon, so that its tooltip does not cover the balloon.
            subprocess.run(["xdotool", "mousemove", "1500", "1200"], check=True, timeout=30)

            # The held finding alerts after three evaluations, 5 s apart, and the
            # notification area takes its balloon: the Insights page lists it
            # without "not delivered", and the balloon shows beside the icon
            # with the severity and the finding's summary.
            app.key(str(INSIGHTS_TAB + 1))
            alerts = lambda: plain(app.read_text(180, 36, 990, 400, block=True))  # noqa: E731
            listed = wait_until(lambda: (lambda text: text if "a finding the test asked for" in text else None)(alerts()),
                                60, 1, "the alert in the recent alerts")
            self.assertNotIn("not delivered", listed)
            balloon = wait_until(lambda: (lambda text: text if "a finding the test asked for" in text else None)(
                plain(screen_text(app, 0, y + height, 400, 120, "balloon"))), 30, 1, "the balloon")
            self.assertIn("forced test finding", balloon)

            self.assertEqual(subprocess.run(["wine", os.path.abspath(TRAY_EVENT), "balloon-click"], env=app.env,
                                            timeout=60).returncode, 0)
            app.wait_pixel(150, tab_centre(INSIGHTS_TAB)[1], HIGHLIGHT, timeout=30)
            shot = app.screenshot("insights-from-the-balloon")
            self.assertIn("forced test finding", plain(app.read_text(180, 30, 700, 60, shot, block=True)))

            # Closing hides the window; the program runs on.
            app.key("alt+F4")
            wait_until(lambda: not visible_windows("^Vantrel$"), 30, 0.5, "the window to hide")
            time.sleep(2)
            self.assertIsNone(app.process.poll(), "closing to the icon must not end the program")

            # Exit from the icon's menu: a right click, then the last item.
            subprocess.run(["xdotool", "mousemove", str(icon[0]), str(icon[1]), "click", "3"], check=True, timeout=30)
            time.sleep(1)
            subprocess.run(["xdotool", "key", "--delay", "100", "Up", "Return"], check=True, timeout=30)
            self.assertEqual(app.process.wait(timeout=30), 0)


if __name__ == "__main__":
    with VirtualDisplay():
        unittest.main(argv=sys.argv[:1])
