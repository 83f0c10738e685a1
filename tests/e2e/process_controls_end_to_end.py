#!/usr/bin/env python3
"""The process panel's controls, end to end: the real vantrel.exe under Wine,
driven with xdotool and read back by OCR, on a child this test starts that
counts in a file every 50 ms and writes its own priority class there.

Usage: process_controls_end_to_end.py VANTREL_EXE COUNTER_CHILD_EXE WINEPREFIX SCREENSHOT_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from held_ports import end_child  # noqa: E402
from window_driver import (LIST_ROW, Panel, VantrelWindow, VirtualDisplay, clipboard_text, plain, tab_centre,  # noqa: E402
                           wait_until)

EXE, CHILD_EXE, PREFIX, SHOTS = sys.argv[1:5]
WINE_ENV = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all")
CHILD_NAME = "aaa-vtl-counter.exe"  # sorts first by name
TABLE_TOP = 60
NAME_HEADER = (200, 50)
HIGHLIGHT = "1A3D1A"
BELOW_NORMAL = 0x4000


class Counter:
    """What the child last wrote: its count and its own priority class."""

    def __init__(self, path):
        self.path = path

    def read(self):
        try:
            with open(self.path) as written:
                found = re.match(r"count=(\d+) priority=0x([0-9a-f]+) mask=0x([0-9a-f]+)", written.read())
        except OSError:
            return None
        return (int(found.group(1)), int(found.group(2), 16), int(found.group(3), 16)) if found else None

    def count(self):
        reading = wait_until(self.read, 10, 0.05, "the child's count")
        return reading[0]

    def advances(self, seconds=1.0):
        before = self.count()
        time.sleep(seconds)
        return self.count() > before


class ProcessControlsEndToEnd(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vtl-counter-")
        child_exe = os.path.join(self.folder, CHILD_NAME)
        shutil.copy(CHILD_EXE, child_exe)
        counter_file = os.path.join(self.folder, "count.txt")
        self.counter = Counter(counter_file)
        self.child = subprocess.Popen(["wine", child_exe, "Z:" + counter_file.replace("/", "\\")], env=WINE_ENV,
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.app = VantrelWindow(EXE, PREFIX, config="theme=green-phosphor\nreducedMotion=false\n",
                                 shots_dir=os.path.join(SHOTS, "process-controls"), name="process-controls")

    def tearDown(self):
        self.app.kill()
        shutil.rmtree(self.app.workdir, ignore_errors=True)
        end_child(self.child)
        shutil.rmtree(self.folder, ignore_errors=True)

    def name_cell(self, shot=None):
        return self.app.read_text(184, TABLE_TOP, 290, LIST_ROW, shot)

    def message(self):
        return plain(self.app.read_text(self.panel.text_left, self.panel.message_top(3), 560, 26))

    def ask(self, button, question):
        self.app.click(*button)
        p = self.panel
        wait_until(lambda: plain(question) in plain(self.app.read_text(p.dialog_left + 14, p.dialog_top + 12, 412, 24)),
                   30, 0.5, f"the question {question!r}")
        self.app.screenshot("asking-" + plain(question).replace(" ", "-")[:40])
        self.app.click(*p.confirm)

    def test_the_child_is_suspended_resumed_and_lowered_from_its_panel(self):
        app = self.app
        app.start()
        app.wait_status(r"snapshot #\d+", timeout=90)
        self.panel = Panel(*app.client_size())
        self.assertTrue(self.counter.advances(), "the child counts before anything is done to it")

        app.key("3")
        app.wait_pixel(150, tab_centre(2)[1], HIGHLIGHT, timeout=30)
        app.click(*NAME_HEADER)
        wait_until(lambda: plain(CHILD_NAME) in plain(self.name_cell()), 60, 0.5, "the child on the first row")
        app.click(400, TABLE_TOP + LIST_ROW // 2)
        wait_until(lambda: plain(CHILD_NAME) in plain(app.read_text(self.panel.text_left, self.panel.top + 12, 540, 30)),
                   30, 0.5, "the child's panel")
        app.screenshot("counter-panel")

        # Wine reports no thread states, so the panel cannot tell whether the
        # child runs: it says so and offers both Suspend and Resume, where
        # Windows would read "Suspended" and offer Resume alone.
        panel_text = lambda: plain(app.read_text(self.panel.text_left, self.panel.top + 40, 560, self.panel.HEIGHT - 200,
                                                 block=True))
        wait_until(lambda: "state not supported" in panel_text(), 30, 0.5, "the panel's State: Not supported")

        # Suspend: the count stops.
        self.ask(self.panel.button(0, row=1), f"Suspend {CHILD_NAME} (")
        wait_until(lambda: "suspended" in self.message(), 30, 0.3, "the message Process ... suspended")
        self.assertFalse(self.counter.advances(), "the count stops while the child is suspended")
        app.screenshot("counter-suspended")
        self.assertNotIn("[running]", plain(self.name_cell()), "a state not reported is never shown as running")

        # Resume, beside Processors...: the count goes on.
        self.ask((self.panel.text_left + 254 + 50, self.panel.bottom - 34 - Panel.ROW_STEP), f"Resume {CHILD_NAME} (")
        wait_until(lambda: "resumed" in self.message(), 30, 0.3, "the message Process ... resumed")
        self.assertTrue(self.counter.advances(), "the count goes on once the child is resumed")

        # Below normal: the child reads its own class back.
        self.ask(self.panel.priority_button("Below normal"), f"Give {CHILD_NAME} (")
        wait_until(lambda: "priority set to below normal" in self.message(), 30, 0.3, "the priority message")
        wait_until(lambda: self.counter.read() and self.counter.read()[1] == BELOW_NORMAL, 10, 0.1,
                   "the child to read Below normal as its class")
        app.screenshot("counter-below-normal")

        # Pinned to processor 0 through the chooser: every other processor's
        # toggle off, then Apply; the child reads its own mask.
        app.click(self.panel.text_left + 112 + 65, self.panel.bottom - 34 - Panel.ROW_STEP)  # Processors...
        processors = os.cpu_count()
        bottom_row = (self.panel.text_left, self.panel.bottom - 48, 260, 28)
        wait_until(lambda: plain(app.read_text(*bottom_row)).startswith("all"), 30, 0.5, "the chooser")
        app.screenshot("counter-chooser")
        for processor in range(1, min(processors, 16)):
            app.click(self.panel.text_left + 36 * processor + 16, self.panel.bottom - 34 - Panel.ROW_STEP)
        self.ask((self.panel.text_left + 72 + 40, self.panel.bottom - 34), f"Let {CHILD_NAME} (")
        wait_until(lambda: "processors set to 0" in self.message(), 30, 0.3, "the processors message")
        wait_until(lambda: self.counter.read() and self.counter.read()[2] == 1, 10, 0.1,
                   "the child to read mask 0x1 as its own")
        app.screenshot("counter-pinned")

        # Ctrl+C with the panel closed copies the chosen row, under its columns' names.
        app.key("Escape")
        wait_until(lambda: plain(CHILD_NAME) in plain(self.name_cell()), 30, 0.5, "the list without the panel")
        app.key("ctrl+c")
        copied = wait_until(lambda: CHILD_NAME in clipboard_text() and clipboard_text(), 30, 0.5, "the copied row")
        header, row = copied.replace("\r\n", "\n").splitlines()[:2]
        self.assertTrue(header.startswith("Name\tPID\tCPU %\tMemory\t"), header)
        self.assertRegex(row, rf"^{re.escape(CHILD_NAME)}\t\d+\t")

        lines = [line for line in app.stderr_lines() if "by user action" in line]
        for done in ("suspended", "resumed", "priority set to Below normal", "processors set to 0"):
            self.assertEqual(len([line for line in lines if re.search(rf"INFO processes: Process \d+ {done} by", line)]),
                             1, (done, lines))


if __name__ == "__main__":
    with VirtualDisplay():
        unittest.main(argv=sys.argv[:1] + sys.argv[5:], verbosity=2)
