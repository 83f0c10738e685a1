#!/usr/bin/env python3
"""The Windows zip: its name, the files it holds and that their SHA-256 sums match.

Usage: windows_zip_check.py MAKE_ZIP BUILD_DIR
Packs BUILD_DIR with MAKE_ZIP into a directory of the test's own.
"""
import hashlib
import os
import sys
import unittest
import zipfile

from build_tree import project_version
from packing import PackedTestCase

MAKE_ZIP, BUILD_DIR = sys.argv[1], sys.argv[2]


class WindowsZip(PackedTestCase):
    script, build_dir = MAKE_ZIP, BUILD_DIR

    def test_named_after_the_project_version(self):
        self.assertEqual(os.path.basename(self.packed), f"vantrel-{project_version(BUILD_DIR)}-windows-x64.zip")

    def test_holds_both_programs_the_readme_and_matching_sums(self):
        with zipfile.ZipFile(self.packed) as archive:
            folder = os.path.basename(self.packed)[:-len(".zip")]
            names = sorted(archive.namelist())
            expected = [f"{folder}/{name}" for name in ("README.md", "SHA256SUMS", "vantrel-cli.exe", "vantrel.exe")]
            self.assertEqual([name for name in names if not name.endswith("/")], expected)
            sums = archive.read(f"{folder}/SHA256SUMS").decode().splitlines()
            self.assertEqual(len(sums), 3)
            for line in sums:
                digest, name = line.split("  ")
                self.assertEqual(hashlib.sha256(archive.read(f"{folder}/{name}")).hexdigest(), digest, name)
            self.assertEqual(archive.read(f"{folder}/vantrel.exe")[:2], b"MZ")
        with open(self.packed + ".sha256", encoding="utf-8") as own:
            digest, name = own.read().split()
        self.assertEqual(name, os.path.basename(self.packed))
        with open(self.packed, "rb") as packed:
            self.assertEqual(hashlib.sha256(packed.read()).hexdigest(), digest)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
