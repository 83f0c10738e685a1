#!/usr/bin/env python3
"""Names that other people choose, under Wine: a Run value of the current user
whose name holds a line break and a right-to-left override shows as one row on
the window's Startup page and as one line of vantrel-cli's report, escaped.

Usage: hostile_names_end_to_end.py VANTREL_EXE VANTREL_CLI_EXE WINEPREFIX SCREENSHOT_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_driver import VantrelWindow, VirtualDisplay, plain, tab_centre, wait_until  # noqa: E402

EXE, CLI, PREFIX, SHOTS = (os.path.abspath(path) for path in sys.argv[1:5])
# Wine turns the arguments it is given into UTF-16 by the locale: UTF-8 here.
WINE_ENV = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all", LANG="C.UTF-8", LC_ALL="C.UTF-8")

RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
VALUE_NAME = "vq line\nbreak \u202egpj.exe"
# As the reports and the window show it: the break and the override as escapes.
SHOWN_NAME = "vq line\\nbreak \\u202egpj.exe"
HIGHLIGHT = "1A3D1A"  # the current tab, green theme


def wine(*command, check=False):
    return subprocess.run(["wine", *command], env=WINE_ENV, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=120, check=check)


class HostileRunValue(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        wine("reg", "add", RUN_KEY, "/v", VALUE_NAME, "/t", "REG_SZ", "/d", r"C:\windows\notepad.exe", "/f",
             check=True)

    @classmethod
    def tearDownClass(cls):
        wine("reg", "delete", RUN_KEY, "/v", VALUE_NAME, "/f")

    def test_console_report_shows_it_on_one_line(self):
        workdir = tempfile.mkdtemp(prefix="vantrel-hostile-cli-")
        try:
            # Through a file: Wine may leave a console host holding a pipe open.
            with tempfile.TemporaryFile(dir=workdir) as out:
                code = subprocess.run(["wine", CLI, "--once"], env=WINE_ENV, cwd=workdir, stdin=subprocess.DEVNULL,
                                      stdout=out, stderr=subprocess.DEVNULL, timeout=120).returncode
                out.seek(0)
                report = out.read().decode("utf-8")
        finally:
            shutil.rmtree(workdir, ignore_errors=True)
        self.assertEqual(code, 0)
        lines = report.splitlines()
        holding = [line for line in lines if "vq line" in line]
        self.assertEqual(len(holding), 1, report)
        self.assertIn(SHOWN_NAME + " enabled", holding[0])
        self.assertIn("CurrentVersion\\Run", holding[0])
        self.assertFalse(any(line.startswith("break") for line in lines), report)
        self.assertNotIn("\u202e", report)
        # The section still counts its items and lists each on a line of its own.
        section = report.split("Startup items: ", 1)[1].split("Sessions:", 1)[0].splitlines()
        count = int(section[0].split()[0])
        self.assertEqual(len(section) - 1, count, section)

    def test_startup_page_shows_it_in_one_row(self):
        config = "theme=green-phosphor\nreducedMotion=true\n"
        with VantrelWindow(EXE, PREFIX, config=config, shots_dir=os.path.join(SHOTS, "hostile-names"),
                           name="hostile-names") as app:
            app.wait_status(r"snapshot #\d+", timeout=90)
            app.key("5")
            app.wait_pixel(150, tab_centre(4)[1], HIGHLIGHT, timeout=30)

            def rows_naming_it():
                rows = app.list_rows(width=900)
                return rows if any("vq" in plain(row) for row in rows) else None

            # Startup items are read every ten seconds.
            rows = wait_until(rows_naming_it, 60, 1.0, "the hostile Run value's row")
            app.screenshot("startup-hostile-run-value")
            holding = [row for row in rows if "vq" in plain(row)]
            self.assertEqual(len(holding), 1, rows)
            # Its row holds the whole name, escapes and all, in the order
            # written: the override did not turn "gpj.exe" round.
            row = plain(holding[0])
            self.assertRegex(row, r"vq line n ?break u ?202e ?gpj exe", holding[0])
            self.assertFalse(any(plain(other).startswith("break") for other in rows), rows)
            self.assertEqual(app.close()[0], 0)


if __name__ == "__main__":
    with VirtualDisplay():
        unittest.main(argv=sys.argv[:1], verbosity=2)
