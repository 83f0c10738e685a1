#!/usr/bin/env python3
"""systemd accepts the shipped unit without a warning.

Usage: systemd_unit_check.py UNIT_FILE VANTREL_CLI INSTALLED_PATH
The unit the build wrote must start the program at INSTALLED_PATH (where the
install prefix puts it). Verifies a copy of the unit whose ExecStart names the
program just built (the tool checks that the command exists). Skipped where
systemd-analyze is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

UNIT, CLI, INSTALLED_PATH = sys.argv[1], sys.argv[2], sys.argv[3]


@unittest.skipUnless(shutil.which("systemd-analyze"), "systemd-analyze is not installed")
class SystemdUnit(unittest.TestCase):
    def verify(self, text):
        with tempfile.TemporaryDirectory(prefix="vantrel-unit-") as directory:
            path = os.path.join(directory, os.path.basename(UNIT))
            with open(path, "w", encoding="utf-8") as out:
                out.write(text)
            return subprocess.run(["systemd-analyze", "verify", path], capture_output=True, timeout=60)

    def unit_text(self):
        with open(UNIT, encoding="utf-8") as unit:
            text = unit.read()
        self.assertIn(f"ExecStart={INSTALLED_PATH} ", text)
        return text.replace(INSTALLED_PATH, os.path.realpath(CLI))

    def test_verify_accepts_it_without_warnings(self):
        result = self.verify(self.unit_text())
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, b"", "every directive is known to this systemd")

    def test_verify_notices_a_misspelt_directive(self):
        # The check above is worth something only if a typo shows.
        result = self.verify(self.unit_text().replace("ProtectHome=", "ProtectHomes="))
        self.assertIn(b"Unknown key", result.stderr)

    def test_homes_stay_in_sight_read_only(self):
        # A separate /home is a volume whose fill is measured; "yes" would hide it.
        self.assertIn("\nProtectHome=read-only\n", self.unit_text())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
