#!/usr/bin/env python3
"""Saving the CPU history, end to end: the real window (vantrel.exe under Wine,
or the GTK window natively), with a Documents folder of the test's own: given
through VTL_DOCUMENTS_DIR under Wine, and natively through the user's folder
settings (user-dirs.dirs) in a home folder of the test's own. Ctrl+S and the
chart's Export button must write a CSV with the chart's rows and a PNG of the
chart at the window's scale, named by the local time of a zone that is not
UTC while the rows are in UTC; a Vantrel folder that cannot be made, and one
that refuses new files, must give the one-sentence message and no file.
Screenshots of the saved line and the messages are kept for review.

Usage: history_export_end_to_end.py wine VANTREL_EXE WINEPREFIX SCREENSHOT_DIR
       history_export_end_to_end.py native VANTREL SCREENSHOT_DIR
"""
import csv
import datetime
import io
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from read_only_folder import read_only_folder  # noqa: E402
from window_driver import VantrelWindow, VirtualDisplay, set_prefix_dpi, tab_centre, wait_until  # noqa: E402

MODE = sys.argv[1]
if MODE == "wine":
    EXE, PREFIX, SHOTS = sys.argv[2], sys.argv[3], sys.argv[4]
else:
    from native_window_driver import NativeVantrelWindow  # noqa: E402
    EXE, PREFIX, SHOTS = sys.argv[2], None, sys.argv[3]

HIGHLIGHT = "1A3D1A"  # green phosphor's selected fill
# Half an hour off every whole-hour zone, and no daylight saving: a name or
# a row in the wrong zone cannot pass for the right one. Written as both
# C libraries read TZ (the Windows one takes no zone names).
ZONE = "IST-5:30"
ZONE_OFFSET = datetime.timezone(datetime.timedelta(hours=5, minutes=30))
CSV_HEADER = ["time_utc", "cpu.total", "top1", "top1_share", "top2", "top2_share", "top3", "top3_share"]


def png_size(path):
    """Width and height from the PNG's header, after checking its signature."""
    with open(path, "rb") as picture:
        head = picture.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError(f"{path} is no PNG")
    return struct.unpack(">II", head[16:24])


def decodes(path):
    """Whether ImageMagick reads the whole picture."""
    return subprocess.run(["convert", path, "info:"], capture_output=True, timeout=60).returncode == 0


class Chart:
    """The history panel and its Export button in a client area of `size` pixels at `scale`."""

    def __init__(self, size, scale):
        width, height = size[0] / scale, size[1] / scale
        body_bottom = height - 26
        self.panel = (368, body_bottom - 246, width - 8, body_bottom - 8)
        export_right = width - 8 - 224 - 80
        self.scale = scale
        self.export_button = (round((export_right - 28) * scale), round((self.panel[1] + 16) * scale))
        # The line above the panel that says where the files went, left of its
        # "Open file location" button, and all of it (a failure has no button).
        self.line = (round(368 * scale), round((self.panel[1] - 28) * scale), round((width - 8 - 368 - 160) * scale),
                     round(24 * scale))
        self.whole_line = self.line[:2] + (round((width - 8 - 368) * scale), self.line[3])

    def picture_size(self):
        left, top, right, bottom = self.panel
        return round((right - left) * self.scale), round((bottom - top) * self.scale)


class HistoryExportEndToEnd(unittest.TestCase):
    def window(self, name, home):
        """The window, and the Documents folder it will save in, inside `home`."""
        config = "theme=green-phosphor\n"
        shots = os.path.join(SHOTS, name)
        if MODE == "wine":
            documents = os.path.join(home, "Documents")
            os.makedirs(documents)
            app = VantrelWindow(EXE, PREFIX, config=config, shots_dir=shots, name=name)
            app.env["VTL_DOCUMENTS_DIR"] = "Z:" + documents.replace("/", "\\")
        else:
            # The folder a localised desktop's settings name, not ~/Documents.
            documents = os.path.join(home, "Dokumente")
            settings = os.path.join(home, "settings")
            os.makedirs(settings)
            with open(os.path.join(settings, "user-dirs.dirs"), "w") as dirs:
                dirs.write('XDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_DOCUMENTS_DIR="$HOME/Dokumente"\n')
            app = NativeVantrelWindow(EXE, config=config, shots_dir=shots, name=name)
            for variable in ("VTL_DOCUMENTS_DIR", "XDG_DOCUMENTS_DIR"):
                app.env.pop(variable, None)
            app.env.update(HOME=home, XDG_CONFIG_HOME=settings)
        app.env["TZ"] = ZONE
        return app, documents

    def open_cpu_history(self, app):
        app.key("2")
        app.wait_pixel(round(150 * app.scale), round(tab_centre(1)[1] * app.scale), HIGHLIGHT, timeout=60)
        # A few seconds of samples, so the chart has a line to save.
        wait_until(lambda: (m := re.search(r"snapshot #(\d+)", app.status_bar_text())) and int(m.group(1)) >= 12,
                   60, 0.5, "a dozen snapshots")

    def saved_files(self, folder, count):
        def listed():
            names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
            return names if len(names) >= count and not any(name.startswith(".") for name in names) else None
        return wait_until(listed, 30, 0.25, f"{count} files in {folder}")

    def check_csv(self, path, started):
        with open(path, "rb") as data:
            rows = list(csv.reader(io.StringIO(data.read().decode("utf-8"), newline="")))
        self.assertEqual(rows[0], CSV_HEADER)
        self.assertGreaterEqual(len(rows), 4, "the samples of the last seconds")
        times = [datetime.datetime.strptime(row[0], "%Y-%m-%dT%H:%M:%S.%fZ").replace(tzinfo=datetime.timezone.utc)
                 for row in rows[1:]]
        self.assertEqual(times, sorted(times))
        now = datetime.datetime.now(datetime.timezone.utc)
        self.assertGreaterEqual(times[0], started - datetime.timedelta(minutes=11), "inside the ten-minute window")
        self.assertLessEqual(times[-1], now + datetime.timedelta(seconds=2), "UTC, not local time")
        for row in rows[1:]:
            self.assertEqual(len(row), len(CSV_HEADER), row)
            self.assertTrue(0 <= float(row[1]) <= 100, row)

    def export_and_check(self, app, documents, started, shot_name):
        folder = os.path.join(documents, "Vantrel")
        app.key("ctrl+s")
        names = self.saved_files(folder, 2)
        self.assertEqual(len(names), 2, names)
        csv_name, png_name = names
        self.assertRegex(csv_name, r"^\d{4}-\d\d-\d\d \d{4} cpu\.total\.csv$")
        named = datetime.datetime.strptime(csv_name[:15], "%Y-%m-%d %H%M").replace(tzinfo=ZONE_OFFSET)
        self.assertLess(abs(datetime.datetime.now(datetime.timezone.utc) - named), datetime.timedelta(minutes=3),
                        f"{csv_name} is named by the local time of {ZONE}")
        self.assertEqual(png_name, csv_name[:-4] + ".png")
        self.check_csv(os.path.join(folder, csv_name), started)
        chart = Chart(app.client_size(), app.scale)
        self.assertEqual(png_size(os.path.join(folder, png_name)), chart.picture_size())
        self.assertTrue(decodes(os.path.join(folder, png_name)))
        shutil.copy(os.path.join(folder, png_name), os.path.join(app.shots_dir, f"exported-{shot_name}.png"))
        wait_until(lambda: "Saved" in app.read_text(*chart.line), 20, 0.5, "the line naming the saved files")
        app.screenshot(shot_name)
        return chart, folder

    def test_ctrl_s_and_export_save_the_cpu_history_and_a_blocked_folder_saves_nothing(self):
        home = tempfile.mkdtemp(prefix="vtl-home-")
        started = datetime.datetime.now(datetime.timezone.utc)
        try:
            app, documents = self.window("history-export", home)
            with app:
                self.open_cpu_history(app)
                chart, folder = self.export_and_check(app, documents, started, "saved-line")

                app.click(*chart.export_button)
                self.assertEqual(len(self.saved_files(folder, 4)), 4, "a second export keeps the first")

                # A file where the Vantrel folder would be: nothing can be saved.
                shutil.move(folder, os.path.join(documents, "kept"))
                with open(folder, "w") as blocker:
                    blocker.write("in the way")
                app.key("ctrl+s")
                wait_until(lambda: "Could not save" in app.read_text(*chart.line), 20, 0.5, "the failure message")
                app.screenshot("cannot-save")
                self.assertEqual(sorted(os.listdir(documents)), ["Vantrel", "kept"])
                self.assertTrue(os.path.isfile(folder))
                self.assertEqual(len(os.listdir(os.path.join(documents, "kept"))), 4)

                # A Vantrel folder that refuses new files.
                os.remove(folder)
                with read_only_folder(folder) as refused:
                    if refused:
                        self.saves_nothing_into(app, chart, folder)
                exit_code, _ = app.close()
                self.assertEqual(exit_code, 0)
                if not refused:
                    self.skipTest("this machine does not let the test make a read-only folder")
        finally:
            shutil.rmtree(home, ignore_errors=True)

    def saves_nothing_into(self, app, chart, folder):
        # The blocked folder's message is still up: this one names another reason
        # (a read-only file system natively, a refused access under Wine).
        def refused():
            text = app.read_text(*chart.whole_line).lower()
            return "could not save" in text and any(word in text for word in ("read-only", "denied", "permission"))
        app.key("ctrl+s")
        wait_until(refused, 20, 0.5, "the refusal")
        app.screenshot("read-only-folder")
        self.assertEqual(os.listdir(folder), [])

    @unittest.skipUnless(MODE == "wine", "the scaled display is the Windows build's")
    def test_the_picture_follows_a_scaled_display(self):
        home = tempfile.mkdtemp(prefix="vtl-home-")
        started = datetime.datetime.now(datetime.timezone.utc)
        set_prefix_dpi(PREFIX, 144)
        try:
            app, documents = self.window("history-export-150", home)
            with app:
                app.scale = 1.5
                self.open_cpu_history(app)
                self.export_and_check(app, documents, started, "saved-line-at-150-percent")
                app.close()
        finally:
            set_prefix_dpi(PREFIX, None)
            shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    with VirtualDisplay():
        unittest.main(argv=sys.argv[:1], verbosity=2)
