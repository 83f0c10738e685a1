#!/usr/bin/env python3
"""The alert rules the README shows are accepted by promtool.

Usage: readme_rules_check.py README
Takes every ```yaml block of the README that defines rule groups and runs
`promtool check rules` on it.
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

README = sys.argv[1]


def rule_blocks(text):
    return [block for block in re.findall(r"```yaml\n(.*?)```", text, re.S) if block.startswith("groups:")]


class ReadmeRules(unittest.TestCase):
    def test_promtool_accepts_the_rules(self):
        with open(README, encoding="utf-8") as readme:
            blocks = rule_blocks(readme.read())
        self.assertEqual(len(blocks), 1, "the README shows one rules file")
        with tempfile.TemporaryDirectory(prefix="vantrel-rules-") as directory:
            path = os.path.join(directory, "vantrel.rules.yml")
            with open(path, "w", encoding="utf-8") as out:
                out.write(blocks[0])
            check = subprocess.run(["promtool", "check", "rules", path], capture_output=True, timeout=60)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertIn(b"SUCCESS: 2 rules found", check.stdout)

    def test_a_broken_rule_is_refused(self):
        # The check is worth something only if promtool refuses what is wrong.
        with tempfile.TemporaryDirectory(prefix="vantrel-rules-") as directory:
            path = os.path.join(directory, "broken.rules.yml")
            with open(path, "w", encoding="utf-8") as out:
                out.write("groups:\n  - name: x\n    rules:\n      - alert: X\n        expr: rate(vantrel_disk_written_bytes_total) > 1\n")
            check = subprocess.run(["promtool", "check", "rules", path], capture_output=True, timeout=60)
        self.assertNotEqual(check.returncode, 0)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
