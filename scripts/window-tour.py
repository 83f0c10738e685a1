#!/usr/bin/env python3
"""Opens vantrel.exe on the current (virtual) display, visits the nine pages and
saves a screenshot of each, then closes the window.

Usage: window-tour.py VANTREL_EXE WINEPREFIX OUTPUT_DIR
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from window_driver import VantrelWindow  # noqa: E402

PAGES = ["summary", "performance", "processes", "services", "startup", "users", "insights", "system", "search"]


def main():
    exe, prefix, output = sys.argv[1:4]
    with VantrelWindow(exe, prefix, shots_dir=output, name="vantrel-tour") as app:
        app.wait_status(r"snapshot #\d+", timeout=90)
        for number, page in enumerate(PAGES, start=1):
            app.key(str(number))
            app.wait_pixel(150, 10 + 30 * (number - 1) + 13, "1A3D1A")
            app.screenshot(f"{number}-{page}")
        app.close()
    print(output)


if __name__ == "__main__":
    main()
