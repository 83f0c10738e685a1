#!/usr/bin/env python3
"""Opens the window on the current (virtual) display, visits the nine pages and
saves a screenshot of each, then closes the window.

Usage: window-tour.py VANTREL_EXE WINEPREFIX OUTPUT_DIR    (the Windows program, under Wine)
       window-tour.py --native VANTREL OUTPUT_DIR          (the Linux window; an Xvfb of its own
                                                            when there is no display)
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from native_window_driver import NativeVantrelWindow  # noqa: E402
from window_driver import PAGES, VantrelWindow, VirtualDisplay  # noqa: E402


def tour(app, output):
    with app:
        app.wait_status(r"snapshot #\d+", timeout=90)
        for number, page in enumerate(PAGES, start=1):
            app.key(str(number))
            app.wait_pixel(150, 10 + 30 * (number - 1) + 13, "1A3D1A")
            app.screenshot(f"{number}-{page}")
        app.close()
    print(output)


def main():
    if sys.argv[1] == "--native":
        exe, output = sys.argv[2:4]
        with VirtualDisplay():
            tour(NativeVantrelWindow(exe, shots_dir=output, name="vantrel-tour"), output)
    else:
        exe, prefix, output = sys.argv[1:4]
        tour(VantrelWindow(exe, prefix, shots_dir=output, name="vantrel-tour"), output)


if __name__ == "__main__":
    main()
