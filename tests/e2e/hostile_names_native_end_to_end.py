#!/usr/bin/env python3
"""End-to-end: names that other people choose cannot change the shape of the native vantrel-cli's reports.

Starts processes that rename themselves (line breaks, parentheses, tabs, bytes that are not UTF-8, a
right-to-left override, invisible format characters) and an autostart entry with a hostile Name=, then
reads --once, --search and --json.

Usage: hostile_names_native_end_to_end.py VANTREL_CLI
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unicodedata
import unittest

CLI = sys.argv[1]
WORKDIR = tempfile.mkdtemp(prefix="vantrel-hostile-")
CONFIG_HOME = os.path.join(WORKDIR, "config")

# Every name starts with "vq", so one search finds them all. A process name
# holds at most 15 bytes.
PROCESS_NAMES = [
    b"vq\nInsights: 9",
    b"vq) S 1 (x",
    b"vq\ttab\rcr",
    b"vq bad\xff\xfe",
    b"vq\xe2\x80\xaegpj.exe",
    b"vq\xe2\x80\x8bhost.exe",  # a zero-width space
    b"vq\xe2\x80\x8f\xd8\x9c\xc2\xad\xef\xbb\xbf",  # RLM, Arabic letter mark, soft hyphen, BOM
]
DESKTOP_NAME = b"vq desk\r\t\xe2\x80\xae\xff\x1b[2J\xe2\x80\xa8\xe2\x81\xa0\xf3\xa0\x81\x81end"

# The child renames itself, says so, and then keeps a processor busy so that
# it is among the top processes of the report.
CHILD = r"""
import ctypes, sys
name = bytes.fromhex(sys.argv[1])
ctypes.CDLL(None).prctl(15, ctypes.c_char_p(name), 0, 0, 0)
sys.stdout.write("ready\n")
sys.stdout.flush()
while True:
    pass
"""


def shown(raw):
    """The report's form of a name: controls, separators and format characters (Unicode category Cf, the
    bidi marks among them) escaped, bad bytes as U+FFFD."""
    out = []
    for character in raw.decode("utf-8", errors="replace"):
        code = ord(character)
        if character in "\n\r\t":
            out.append({"\n": "\\n", "\r": "\\r", "\t": "\\t"}[character])
        elif code < 0x20 or code == 0x7F:
            out.append("\\x%02x" % code)
        elif 0x80 <= code <= 0x9F or code in (0x2028, 0x2029) or unicodedata.category(character) == "Cf":
            out.append("\\u%04x" % code if code <= 0xFFFF else "\\U%08x" % code)
        else:
            out.append(character)
    return "".join(out)


def run_cli(*arguments):
    environment = dict(os.environ, XDG_CONFIG_HOME=CONFIG_HOME, XDG_CONFIG_DIRS="/nonexistent")
    result = subprocess.run([CLI, *arguments], cwd=WORKDIR, stdin=subprocess.DEVNULL, capture_output=True,
                            timeout=120, env=environment)
    if result.returncode != 0:
        raise AssertionError(result.stderr.decode(errors="replace"))
    return result.stdout.decode("utf-8")


def wait_for_name(pid, name, timeout=10.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        with open("/proc/%d/comm" % pid, "rb") as comm:
            if comm.read().rstrip(b"\n") == name:
                return
        time.sleep(0.05)
    raise AssertionError("process %d never took the name %r" % (pid, name))


class HostileNames(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(os.path.join(CONFIG_HOME, "autostart"))
        with open(os.path.join(CONFIG_HOME, "autostart", "hostile.desktop"), "wb") as entry:
            entry.write(b"[Desktop Entry]\nType=Application\nName=" + DESKTOP_NAME + b"\nExec=/bin/true\n")
        cls.children = []
        try:
            for name in PROCESS_NAMES:
                child = subprocess.Popen([sys.executable, "-c", CHILD, name.hex()], stdin=subprocess.DEVNULL,
                                         stdout=subprocess.PIPE)
                cls.children.append(child)
                if child.stdout.readline() != b"ready\n":
                    raise AssertionError("a child did not start")
                wait_for_name(child.pid, name)
            cls.once = run_cli("--once")
            cls.search = run_cli("--search", "vq")
            cls.json = json.loads(run_cli("--once", "--json"))
        finally:
            for child in cls.children:
                child.kill()
                child.wait()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(WORKDIR, ignore_errors=True)

    def assert_one_line_each(self, text, names):
        lines = text.split("\n")
        for name in names:
            holding = [line for line in lines if shown(name) in line]
            self.assertEqual(len(holding), 1, "%r on exactly one line of:\n%s" % (shown(name), text))
        for line in lines:
            self.assertFalse(any(ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F for c in line), repr(line))
            self.assertFalse(any(unicodedata.category(c) == "Cf" for c in line), repr(line))
            self.assertNotIn("\u2028", line)

    def test_once_report_keeps_its_shape(self):
        self.assertEqual(len([line for line in self.once.split("\n") if line.startswith("Insights:")]), 1)
        self.assertNotIn("\nInsights: 9", self.once)
        self.assertNotIn("\n) S 1 (x", self.once)
        # A busy child is among the top processes by CPU unless the machine is busier still; where a
        # child's row is listed, the row ends with its escaped name.
        for child, name in zip(self.children, PROCESS_NAMES):
            rows = [line for line in self.once.split("\n") if line.startswith("  %7d  " % child.pid)]
            for row in rows:
                self.assertTrue(row.endswith("  " + shown(name)), row)
        self.assert_one_line_each(self.once, [])
        startup_section = self.once.split("Startup items:")[1].split("Sessions:")[0]
        self.assert_one_line_each(startup_section, [DESKTOP_NAME])
        self.assert_one_line_each(self.once, [DESKTOP_NAME])

    def test_search_report_one_line_per_hit(self):
        self.assert_one_line_each(self.search, PROCESS_NAMES + [DESKTOP_NAME])
        hits = [line for line in self.search.split("\n") if line]
        self.assertEqual(len([line for line in hits if line.startswith("process")]), len(PROCESS_NAMES), self.search)
        self.assertEqual(len([line for line in hits if line.startswith("startup")]), 1, self.search)

    def test_json_keeps_the_names_whole(self):
        pids = {child.pid for child in self.children}
        names = sorted(process["name"] for process in self.json["processes"] if process["pid"] in pids)
        self.assertEqual(names, sorted(name.decode("utf-8", errors="replace") for name in PROCESS_NAMES))
        startup = [item["name"] for item in self.json["startupItems"] if item["name"].startswith("vq")]
        self.assertEqual(startup, [DESKTOP_NAME.decode("utf-8", errors="replace")])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
