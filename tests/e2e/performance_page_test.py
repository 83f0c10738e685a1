#!/usr/bin/env python3
"""The Performance page end to end: the real vantrel.exe under Wine, its
sub-view rail and history chart driven with xdotool and read back from
screenshots (one per sub-view and per range is kept for review).

Usage: performance_page_test.py VANTREL_EXE WINEPREFIX SCREENSHOT_DIR
"""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from performance_geometry import Geometry, sub_view_button, sub_view_probe  # noqa: E402
from window_driver import VantrelWindow, VirtualDisplay, tab_centre, wait_until  # noqa: E402

EXE, PREFIX, SHOTS = sys.argv[1], sys.argv[2], sys.argv[3]

# Green-phosphor colours.
HIGHLIGHT = "1A3D1A"
PANEL = "102410"
BACKGROUND = "0A140A"
SERIES = "#33FF66"

SUB_VIEWS = ["cpu", "memory", "gpu", "npu", "disk", "network", "power", "thermals"]
RANGES = ["10m", "1h", "6h", "24h"]


def _magick(*arguments):
    return subprocess.run(["convert", *arguments], check=True, capture_output=True, text=True,
                          timeout=60).stdout.strip()


def crop_signature(shot, left, top, width, height):
    """A digest of one region's pixels: equal regions give equal digests."""
    return _magick(shot, "-crop", f"{width}x{height}+{left}+{top}", "+repage", "-format", "%#", "info:")


def series_extent(shot, plot):
    """How many pixels of the plot (edges included) have the line colour, and
    the leftmost of them (None when there is none)."""
    left, top, right, bottom = plot
    count, box = _magick(shot, "-crop", f"{right - left + 1}x{bottom - top + 1}+{left}+{top}", "+repage",
                         "-fuzz", "25%", "-fill", "#FFFFFF", "-opaque", SERIES, "-fill", "#000000", "+opaque",
                         "#FFFFFF", "-format", "%[fx:round(mean*w*h)] %@", "info:").split()
    count = int(float(count))
    return count, (left + int(box.split("+")[1]) if count else None)


class PerformancePageEndToEnd(unittest.TestCase):
    def test_sub_views_ranges_and_the_live_cpu_line(self):
        config = "theme=green-phosphor\nreducedMotion=false\n"
        with VantrelWindow(EXE, PREFIX, config=config, shots_dir=os.path.join(SHOTS, "performance-page"),
                           name="performance-page") as app:
            shown = time.monotonic()  # the program's window is up: it has started
            app.key("2")
            app.wait_pixel(150, tab_centre(1)[1], HIGHLIGHT, timeout=60)
            app.wait_pixel(*sub_view_probe(0), HIGHLIGHT, timeout=30)
            where = Geometry(*app.client_size())

            # The CPU view's chart draws a line once two samples exist. Frames
            # come late on a loaded machine, so the line's own left end says
            # when its first sample was taken: within ten seconds of the
            # window showing (Wine's own start-up before it is not counted).
            def line_drawn():
                shot = app.screenshot("cpu-first-line")
                taken = time.monotonic()
                count, leftmost = series_extent(shot, where.plot)
                return (taken, leftmost) if count >= 4 else None

            taken, leftmost = wait_until(line_drawn, 60, 0.5, "a line in the CPU history plot")
            left, _, right, _ = where.plot
            age = (right - leftmost) / (right - left) * 600.0
            first_sample = taken - age - shown
            print(f"window up {shown - app.started:.1f} s after launch; first sample {first_sample:.1f} s and "
                  f"line seen {taken - shown:.1f} s after that", file=sys.stderr)
            self.assertLess(first_sample, 10.0 + 1.0, "one pixel of the plot is 0.8 s")

            # Each sub-view button selects its view, and each view draws its
            # own heading.
            headings = {}
            for k, name in enumerate(SUB_VIEWS):
                app.click(*sub_view_button(k))
                app.wait_pixel(*sub_view_probe(k), HIGHLIGHT)
                shot = app.screenshot(f"sub-view-{k}-{name}")
                others = {app.pixel(*sub_view_probe(other), shot) for other in range(8) if other != k}
                self.assertEqual(others, {PANEL}, f"only {name} is selected")
                headings[name] = crop_signature(shot, *where.heading)
            self.assertEqual(len(set(headings.values())), len(SUB_VIEWS), f"headings alike: {headings}")

            # Each range button selects its span and moves the window's start.
            app.click(*sub_view_button(0))
            app.wait_pixel(*sub_view_probe(0), HIGHLIGHT)
            previous = None
            for j in [1, 2, 3, 0]:
                app.click(*where.range_button(j))
                app.wait_pixel(*where.range_probe(j), HIGHLIGHT)
                shot = app.screenshot(f"range-{RANGES[j]}")
                others = {app.pixel(*where.range_probe(other), shot) for other in range(4) if other != j}
                self.assertEqual(others, {BACKGROUND}, f"only {RANGES[j]} is selected")
                start = crop_signature(shot, *where.start_label)
                self.assertNotEqual(start, previous, f"the window start did not move for {RANGES[j]}")
                previous = start

            exit_code, _ = app.close()
            self.assertEqual(exit_code, 0)


if __name__ == "__main__":
    with VirtualDisplay():
        unittest.main(argv=sys.argv[:1], verbosity=2)
