#!/usr/bin/env python3
"""The detail panel's actions, end to end: the real vantrel.exe under Wine,
driven with xdotool and read back by OCR, acting on the prefix's own Spooler
service, on a child process this test starts and on a Run value it creates.

Usage: detail_actions_end_to_end.py VANTREL_EXE IDLE_CHILD_EXE SLOW_STOP_SERVICE_EXE WINEPREFIX SCREENSHOT_DIR
"""
import itertools
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_driver import (LIST_LEFT, LIST_ROW, LIST_TOP, SERVICES_TOP, Panel, VantrelWindow, VirtualDisplay,  # noqa: E402
                           plain, tab_centre, wait_until)

EXE, CHILD_EXE, SERVICE_EXE, PREFIX, SHOTS = sys.argv[1:6]
WINE_ENV = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all")

RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
APPROVAL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run"
RUN_VALUE = "VtlEndToEndStartup"
CHILD_NAME = "aaa-vtl-child.exe"  # sorts first by name
TREE_PARENT = "vtl-tree.exe"  # starts TREE_TWIG twice, and one of them a third
TREE_TWIG = "vtl-twig.exe"
SLOW_SERVICE = "VtlSlowStop"  # takes three seconds to stop

# Page geometry of the window (client pixels): content starts at 170.
TABLE_TOP = 60                           # Processes rows, below the headers
NAME_HEADER = (200, 50)
VIEW_TOGGLE = (245, 21)
VIEW_TOGGLE_TEXT = (186, 11, 120, 22)   # left, top, width, height
FILTER_FIELD = (440, 21)
FILTER_COUNT = (572, 11, 128, 22)
ROW = LIST_ROW
HIGHLIGHT = "1A3D1A"  # the current tab, green theme


def pixel_signature(shot):
    """A digest of a screenshot's pixels alone (the PNG's own text chunks hold times)."""
    return subprocess.run(["identify", "-format", "%#", shot], check=True, capture_output=True, text=True).stdout


def wine(*command, check=False):
    return subprocess.run(["wine", *command], env=WINE_ENV, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=120, check=check)


class ScreenshotStream:
    """Screenshots taken back to back on a thread, each with the time it was
    complete, while the test reads them at its own pace."""

    def __init__(self, app):
        self.app = app
        self.shots = []
        self.running = False
        self.thread = threading.Thread(target=self._run, daemon=True)

    def __enter__(self):
        self.running = True
        self.thread.start()
        wait_until(lambda: self.shots, 30, 0.1, "a first screenshot")
        return self

    def __exit__(self, *_):
        self.running = False
        self.thread.join(timeout=30)

    def _run(self):
        while self.running:
            path = self.app.screenshot(f"stream-{len(self.shots):04d}", keep=False)
            self.shots.append((time.monotonic(), path))
            time.sleep(0.1)  # leave the window and OCR some of the processor

    def latest(self):
        return self.shots[-1][1]

    def first(self, condition):
        """Index of the earliest shot that meets a condition which, once met, stays met."""
        low, high = 0, len(self.shots) - 1
        while low < high:
            middle = (low + high) // 2
            if condition(self.shots[middle][1]):
                high = middle
            else:
                low = middle + 1
        return low


class DetailActionsEndToEnd(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Start and stop act on a stopped Spooler first, whatever the prefix left.
        wine("net", "stop", "spooler")
        cls.app = VantrelWindow(EXE, PREFIX, config="theme=green-phosphor\nreducedMotion=false\n",
                                shots_dir=os.path.join(SHOTS, "detail-actions"), name="detail-actions")
        cls.app.start()
        cls.app.wait_status(r"snapshot #\d+", timeout=90)
        cls.panel = Panel(*cls.app.client_size())

    def tearDown(self):
        self.app.screenshot(f"end-of-{self._testMethodName}")
        # Whatever a test left open: the panel first, then a question.
        self.app.key("Escape", "Escape")

    @classmethod
    def tearDownClass(cls):
        cls.app.kill()
        shutil.rmtree(cls.app.workdir, ignore_errors=True)

    # --- reading the window ------------------------------------------------

    def open_page(self, number):
        self.app.key(str(number))
        self.app.wait_pixel(150, tab_centre(number - 1)[1], HIGHLIGHT, timeout=30)

    def find_row(self, needle, top, left=LIST_LEFT, width=560, timeout=90):
        """Index of the first row whose text contains `needle`, polled until it shows."""
        def search():
            for index, text in enumerate(self.app.list_rows(top, left, width)):
                if plain(needle) in plain(text):
                    return index + 1
            return None
        return wait_until(search, timeout, 1.0, f"a row reading {needle!r}") - 1

    def panel_message(self, shot=None):
        p = self.panel
        return self.app.read_text(p.text_left, p.bottom - 76, 560, 26, shot)

    def panel_title(self):
        p = self.panel
        return self.app.read_text(p.text_left, p.top + 12, 540, 30)

    def confirm(self, question):
        """Waits for the dialog asking `question` and clicks Confirm."""
        p = self.panel
        wait_until(lambda: plain(question) in plain(self.app.read_text(p.dialog_left + 14, p.dialog_top + 12, 412, 24)),
                   30, 0.5, f"the question {question!r}")
        self.app.screenshot("asking-" + plain(question).replace(" ", "-"))
        self.app.click(*p.confirm)

    def wait_message(self, text, timeout=30):
        wait_until(lambda: plain(text) in plain(self.panel_message()), timeout, 0.3, f"the message {text!r}")

    # --- the three actions ---------------------------------------------------

    def control_spooler(self, button_index, question, message, state):
        """Answers the panel's button with Confirm, then checks that the row
        follows the message within 3 s. Screenshots are taken all along on a
        thread of their own, so slow OCR does not stretch the times."""
        self.app.click(*self.panel.button(button_index))
        self.confirm(question)
        shots = ScreenshotStream(self.app)
        with shots:
            wait_until(lambda: self.shows_message(shots.latest(), message) and
                       self.row_reads(shots.latest(), state), 60, 0.5, f"{message!r} and the row reading {state}")
        message_at = shots.first(lambda shot: self.shows_message(shot, message))
        shutil.copy(shots.shots[message_at][1], os.path.join(self.app.shots_dir, "spooler-" + plain(message).replace(" ", "-") + ".png"))
        # The last frame that still showed the old state came no later than
        # 3 s after the message.
        state_at = shots.first(lambda shot: self.row_reads(shot, state))
        if state_at > message_at:
            self.assertLessEqual(shots.shots[state_at - 1][0] - shots.shots[message_at][0], 3.0,
                                 f"the row reads {state} within 3 s of the message")
        # With the panel closed the whole row shows.
        self.app.key("Escape")
        wait_until(lambda: plain(f"Spooler [{state}]") in plain(self.spooler_row_text()), 20, 0.5,
                   f"the whole Spooler row to read {state}")
        self.app.screenshot(f"spooler-{state.lower()}")

    def shows_message(self, shot, message):
        return plain(message) in plain(self.panel_message(shot))

    def row_reads(self, shot, state):
        """The part of the Spooler row left of the panel: "Spooler [Ru" or "Spooler [St"."""
        visible = self.app.read_text(LIST_LEFT, SERVICES_TOP + ROW * self.spooler_row, self.panel.left - 4 - LIST_LEFT,
                                     ROW, shot)
        # The bracket and the state's first letter, which tells Running from
        # Stopped: the panel's edge cuts the second, and OCR may misread the name.
        return re.search(r"\[\s*" + state[0], visible, re.IGNORECASE) is not None

    def current_tab(self, shot):
        """Index of the highlighted tab in a screenshot, or None."""
        column = [row[0] for row in self.app.region_pixels(150, 0, 1, tab_centre(8)[1] + 1, shot)]
        return next((index for index in range(9) if column[tab_centre(index)[1]] == HIGHLIGHT), None)

    def snapshot_number(self, shot):
        """The status bar's snapshot number in a screenshot, or None where OCR misses it."""
        found = re.search(r"snapshot\s*#\s*(\d+)", self.app.status_bar_text(shot), re.IGNORECASE)
        return int(found.group(1)) if found else None

    def spooler_row_text(self, shot=None):
        return self.app.read_text(LIST_LEFT, SERVICES_TOP + ROW * self.spooler_row, 560, ROW, shot)

    def test_1_spooler_starts_and_stops_from_the_services_page(self):
        self.open_page(4)
        self.spooler_row = self.find_row("Spooler", SERVICES_TOP)
        self.app.click(600, SERVICES_TOP + ROW * self.spooler_row + ROW // 2)
        wait_until(lambda: "service spooler" in plain(self.panel_title()), 30, 0.5, "the Spooler panel")
        self.app.screenshot("spooler-panel")

        # Stopped: Start is the only button.
        self.control_spooler(0, "Service 'Spooler': Start?", "Service started", "Running")
        self.app.click(600, SERVICES_TOP + ROW * self.spooler_row + ROW // 2)
        wait_until(lambda: "service spooler" in plain(self.panel_title()), 30, 0.5, "the Spooler panel again")
        # Running: Stop first, Restart beside it.
        self.control_spooler(0, "Service 'Spooler': Stop?", "Service stopped", "Stopped")

    def test_2_a_child_process_is_terminated_from_the_processes_page(self):
        folder = tempfile.mkdtemp(prefix="vtl-child-")
        child_exe = os.path.join(folder, CHILD_NAME)
        shutil.copy(CHILD_EXE, child_exe)
        child = subprocess.Popen(["wine", child_exe], env=WINE_ENV, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.open_page(3)
            self.app.click(*NAME_HEADER)  # Name, ascending: the child's row comes first
            wait_until(lambda: plain(CHILD_NAME) in plain(self.name_cell(0)), 60, 0.5,
                       "the child on the first row")
            # Measured, so listed twice: Wine may give a process it is still
            # starting another creation time at first, and a panel follows
            # only the process it was opened on.
            wait_until(lambda: re.search(r"\d\.\d", self.app.read_text(556, TABLE_TOP, 100, ROW)), 30, 0.5,
                       "the child's CPU figure")
            self.app.click(400, TABLE_TOP + ROW // 2)
            wait_until(lambda: plain(CHILD_NAME) in plain(self.panel_title()), 30, 0.5, "the child's panel")
            child_panel = self.app.screenshot("child-panel")

            # The child ends by itself after two minutes; it must still be
            # there for the panel to have ended it.
            self.assertIsNone(child.poll(), "the child is still running before Terminate")
            self.app.click(*self.panel.button(0))  # Terminate process
            self.confirm(f"End {CHILD_NAME} (")
            wait_until(lambda: child.poll() is not None, 30, 0.5, "the child to end")
            # The provider's message shows only until the next enumeration
            # drops the process, which on a slow display can be before the
            # next frame; its log line says the panel's action ended it.
            pid = re.search(r"pid (\d+)", plain(self.app.read_text(self.panel.text_left, self.panel.top + 12, 540, 30,
                                                                   child_panel)))
            ended = self.terminated_lines()
            self.assertEqual(len(ended), 1, ended)
            if pid:
                self.assertIn(f"Process {pid.group(1)} terminated", ended[0])

            # The panel closes and the first row no longer names the child.
            wait_until(lambda: plain(CHILD_NAME) not in plain(self.name_cell(0)), 30,
                       0.5, "the child's row to go")
            self.app.screenshot("child-gone")
        finally:
            if child.poll() is None:
                child.kill()
                child.wait(timeout=30)
            shutil.rmtree(folder, ignore_errors=True)

    def test_5_a_process_tree_found_by_the_filter_is_ended_from_its_panel(self):
        """A parent that starts two children, one of which starts a
        grandchild; the filter finds all four, and the parent's panel ends
        them as a tree."""
        folder = tempfile.mkdtemp(prefix="vtl-tree-")
        for name in (TREE_PARENT, TREE_TWIG):
            shutil.copy(CHILD_EXE, os.path.join(folder, name))
        parent = subprocess.Popen(["wine", os.path.join(folder, TREE_PARENT), "--tree", TREE_TWIG], env=WINE_ENV,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.open_page(3)
            if "tree" in plain(self.app.read_text(*VIEW_TOGGLE_TEXT)):
                self.app.click(*VIEW_TOGGLE)
            # "/" gives the filter field the keyboard; the rows narrow to the tree.
            self.app.key("slash")
            self.app.type("vtl-t")
            wait_until(lambda: re.match(r"4 of \d+", plain(self.app.read_text(*FILTER_COUNT))), 60, 0.5,
                       "the count to read 4 of all")

            # Narrowed to the parent's descendants, the tree view keeps the
            # parent above them (dimmed); Enter keeps the filter and lets T
            # switch the view again.
            self.app.type("w")
            self.app.key("Return", "t")
            wait_until(lambda: "tree" in plain(self.app.read_text(*VIEW_TOGGLE_TEXT)), 30, 0.5, "the tree view")
            wait_until(lambda: re.match(r"3 of \d+", plain(self.app.read_text(*FILTER_COUNT))), 30, 0.5,
                       "the count to read 3 of all")
            tree = self.app.screenshot("tree-view-filtered")
            self.assertIn("tree", plain(self.name_cell(0, tree)))
            for twig in range(1, 4):
                self.assertIn("twig", plain(self.name_cell(twig, tree)))
            self.app.key("t")
            wait_until(lambda: "list" in plain(self.app.read_text(*VIEW_TOGGLE_TEXT)), 30, 0.5, "the list view")
            self.app.click(*FILTER_FIELD)
            self.app.key("BackSpace", "Return")

            # The parent and its three copies, nothing else.
            wait_until(lambda: re.match(r"4 of \d+", plain(self.app.read_text(*FILTER_COUNT))), 30, 0.5,
                       "the list again")
            filtered = self.app.screenshot("tree-filtered")
            rows = [plain(self.name_cell(index, filtered)) for index in range(5)]
            self.assertEqual(sum("tree" in row for row in rows[:4]), 1, rows)
            self.assertEqual(sum("twig" in row for row in rows[:4]), 3, rows)
            self.assertNotIn("vtl", rows[4], "only the tree is listed")

            ended_before = len(self.terminated_lines())
            self.open_panel_of(TREE_PARENT)
            self.app.screenshot("tree-panel")
            self.assertIsNone(parent.poll(), "the parent is still running before the tree is ended")
            self.app.click(self.panel.text_left + 162 + 75, self.panel.bottom - 34)  # End process tree
            self.confirm(f"End {TREE_PARENT} (")
            wait_until(lambda: parent.poll() is not None, 30, 0.5, "the parent to end")

            # All four rows go, and the count follows.
            wait_until(lambda: re.match(r"0 of \d+", plain(self.app.read_text(*FILTER_COUNT))), 30, 0.5,
                       "the count to read 0 of all")
            gone = self.app.screenshot("tree-gone")
            self.assertNotIn("vtl", plain(self.name_cell(0, gone)), "no row of the tree is left")
            # Each process was ended by the provider's own terminate.
            ended = self.terminated_lines()[ended_before:]
            self.assertEqual(len(ended), 4, ended)
        finally:
            if parent.poll() is None:
                parent.kill()
                parent.wait(timeout=30)
            wine("taskkill", "/f", "/im", TREE_TWIG)
            shutil.rmtree(folder, ignore_errors=True)
            # Escape while the field has the keyboard clears the filter.
            self.app.click(*FILTER_FIELD)
            self.app.key("Escape")

    def open_panel_of(self, name):
        """Clicks the first four rows' one that reads `name` until its panel
        opens: the rows of idle processes may trade places between frames."""
        for _ in range(3):
            shot = self.app.screenshot("rows-probe", keep=False)
            rows = [plain(self.name_cell(index, shot)) for index in range(4)]
            row = next((index for index, text in enumerate(rows) if plain(name) in text), None)
            if row is None:
                continue
            self.app.click(400, TABLE_TOP + ROW * row + ROW // 2)
            title = wait_until(lambda: "process" in (text := plain(self.panel_title())) and text, 30, 0.5,
                               "a process's panel")
            if plain(name) in title:
                return
            self.app.key("Escape")
        self.fail(f"no panel of {name} opened")

    def name_cell(self, row, shot=None):
        """The name cell of the Processes table's row `row`."""
        return self.app.read_text(184, TABLE_TOP + ROW * row, 290, ROW, shot)

    def terminated_lines(self):
        return [line for line in self.app.stderr_lines() if re.search(r"INFO processes: Process \d+ terminated", line)]

    def test_4_a_slow_service_stops_on_the_worker_while_the_panel_says_working(self):
        folder = tempfile.mkdtemp(prefix="vtl-service-")
        service_exe = os.path.join(folder, "slow-stop-service.exe")
        shutil.copy(SERVICE_EXE, service_exe)
        windows_path = wine("winepath", "-w", service_exe, check=True).stdout.strip()
        wine("sc", "create", SLOW_SERVICE, "binPath=", windows_path, check=True)
        try:
            wine("net", "start", SLOW_SERVICE, check=True)
            self.open_page(4)
            row = self.find_row(SLOW_SERVICE, SERVICES_TOP)
            wait_until(lambda: "ru" in plain(self.app.read_text(LIST_LEFT, SERVICES_TOP + ROW * row, 560, ROW)), 30, 0.5,
                       "the service row to read Running")
            self.app.click(600, SERVICES_TOP + ROW * row + ROW // 2)
            wait_until(lambda: plain(SLOW_SERVICE) in plain(self.panel_title()), 30, 0.5, "the service's panel")
            self.app.click(*self.panel.button(0))  # Stop
            self.confirm(f"Service '{SLOW_SERVICE}': Stop?")
            asked = time.monotonic()
            # The stop takes the service's three seconds on the action worker.
            # Meanwhile the window keeps drawing and taking keys: the test
            # switches pages all along while screenshots are taken on a
            # thread, until the panel shows the result.
            shots = ScreenshotStream(self.app)
            pages = itertools.cycle([1, 2, 3, 5, 6, 7, 8, 4])
            with shots:
                while not self.shows_message(shots.latest(), "Service stopped"):
                    self.assertLess(time.monotonic() - asked, 60, "the panel shows \"Service stopped\"")
                    self.app.key(str(next(pages)))
                    time.sleep(0.3)
            self.assertGreater(time.monotonic() - asked, 2.5, "the stop took the service's time")
            stopped_at = shots.first(lambda shot: self.shows_message(shot, "Service stopped"))
            # The stop runs from the first frame that says so (the click on
            # Confirm may take a frame or two to arrive) to the result.
            working_at = next((index for index, (_, shot) in enumerate(shots.shots[:stopped_at])
                               if "working" in plain(self.panel_message(shot))), None)
            self.assertIsNotNone(working_at, "a frame during the stop says the panel is working")
            during = [path for _, path in shots.shots[working_at:stopped_at]]
            shutil.copy(during[-1], os.path.join(self.app.shots_dir, "slow-service-working.png"))
            shutil.copy(shots.shots[stopped_at][1], os.path.join(self.app.shots_dir, "slow-service-stopped.png"))
            # Frames kept coming and keys kept working while the worker
            # waited: the pictures differ, more than one page showed, and the
            # status bar's snapshot number went up.
            self.assertGreaterEqual(len({pixel_signature(shot) for shot in during}), 2, "frames during the stop")
            self.assertGreaterEqual(len({self.current_tab(shot) for shot in during}), 2, "pages during the stop")
            first = next(filter(None, map(self.snapshot_number, during)), None)
            last = next(filter(None, map(self.snapshot_number, reversed(during))), None)
            self.assertIsNotNone(first, "a snapshot number read during the stop")
            self.assertGreater(last, first, "the snapshot number advances during the stop")
            self.app.key("4")
            self.app.key("Escape")
        finally:
            wine("net", "stop", SLOW_SERVICE)
            wine("sc", "delete", SLOW_SERVICE)
            shutil.rmtree(folder, ignore_errors=True)

    def test_3_a_run_value_is_disabled_from_the_startup_page(self):
        wine("reg", "add", RUN_KEY, "/v", RUN_VALUE, "/t", "REG_SZ", "/d", r"C:\windows\system32\notepad.exe",
             "/f", check=True)
        try:
            self.open_page(5)
            # Startup items are read every ten seconds.
            row = self.find_row(RUN_VALUE, LIST_TOP)
            self.app.click(600, LIST_TOP + ROW * row + ROW // 2)
            wait_until(lambda: plain(RUN_VALUE) in plain(self.panel_title()), 30, 0.5,
                       "the startup item's panel")
            self.app.screenshot("startup-panel")

            self.app.click(*self.panel.button(0))  # Disable
            self.confirm("Disable this startup item?")
            self.wait_message("disabled")
            self.app.screenshot("startup-disabled")
            approval = wine("reg", "query", APPROVAL_KEY, "/v", RUN_VALUE).stdout
            data = next(line.split()[-1] for line in approval.splitlines() if RUN_VALUE in line)
            self.assertEqual(data[:2], "03", approval)
            self.assertEqual(len(data), 24, "a 12-byte approval value")
        finally:
            wine("reg", "delete", RUN_KEY, "/v", RUN_VALUE, "/f")
            wine("reg", "delete", APPROVAL_KEY, "/v", RUN_VALUE, "/f")


if __name__ == "__main__":
    with VirtualDisplay():
        # Further arguments name the tests to run.
        unittest.main(argv=sys.argv[:1] + sys.argv[6:], verbosity=2)
