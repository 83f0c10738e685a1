#!/usr/bin/env python3
"""The processes behind the CPU history, end to end: the real vantrel.exe under
Wine shows its Performance page while a child keeps a processor busy for 90 s;
then the CPU history chart is hovered over the middle of that run and its
read-out must name the child. The screenshot of the read-out is kept for
review.

Usage: history_tops_end_to_end.py VANTREL_EXE BUSY_CHILD_EXE WINEPREFIX SCREENSHOT_DIR
"""
import os
import re
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from performance_geometry import Geometry, sub_view_probe  # noqa: E402
from window_driver import VantrelWindow, VirtualDisplay, tab_centre, wait_until  # noqa: E402

EXE, BUSY_CHILD, PREFIX, SHOTS = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]

HIGHLIGHT = "1A3D1A"  # green phosphor's selected fill
RUN_SECONDS = 90


def letters(text):
    """Lower-case letters only: OCR reads underscores and dots loosely."""
    return re.sub(r"[^a-z]+", "", text.lower())


class HistoryTopsEndToEnd(unittest.TestCase):
    def test_the_cpu_history_names_the_process_that_had_the_cpu(self):
        config = "theme=green-phosphor\n"
        with VantrelWindow(EXE, PREFIX, config=config, shots_dir=os.path.join(SHOTS, "history-tops"),
                           name="history-tops") as app:
            app.key("2")
            app.wait_pixel(150, tab_centre(1)[1], HIGHLIGHT, timeout=60)
            app.wait_pixel(*sub_view_probe(0), HIGHLIGHT, timeout=30)
            where = Geometry(*app.client_size())

            child = subprocess.Popen(["wine", os.path.abspath(BUSY_CHILD), str(RUN_SECONDS)], cwd=app.workdir,
                                     env=app.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
            try:
                self.assertEqual(child.wait(timeout=RUN_SECONDS + 60), 0)
            finally:
                if child.poll() is None:
                    child.kill()
                    child.wait(timeout=30)
            middle = time.monotonic() - RUN_SECONDS / 2

            # The read-out's second line, under the value: the box keeps its
            # bottom 4 pixels above the pointer and is two lines of 18 tall,
            # and it may be pushed left to stay inside the plot.
            left, top, right, bottom = where.plot
            pointer_y = (top + bottom) // 2
            line_top = pointer_y - 4 - 40 + 19

            def named():
                app.move(where.x_of(time.monotonic() - middle), pointer_y)
                shot = app.screenshot("cpu-history-hover")
                text = app.read_text(left, line_top, right - left, 20, shot)
                return text if "busychild" in letters(text) else None

            text = wait_until(named, 30, 0.5, "the busy child named under the hovered CPU value")
            print(f"read-out: {text!r}", file=sys.stderr)

            exit_code, _ = app.close()
            self.assertEqual(exit_code, 0)


if __name__ == "__main__":
    with VirtualDisplay():
        unittest.main(argv=sys.argv[:1], verbosity=2)
