"""Tests of what one of the packing scripts makes of a build tree."""
import shutil
import subprocess
import tempfile
import unittest


class PackedTestCase(unittest.TestCase):
    """Runs `script BUILD_DIR OUT_DIR` once for the class, into a folder of its
    own; `packed` is the file it made (the last line it prints)."""

    script = build_dir = None

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="vantrel-packed-")
        made = subprocess.run([cls.script, cls.build_dir, cls.folder], capture_output=True, text=True, timeout=600)
        if made.returncode != 0:
            shutil.rmtree(cls.folder, ignore_errors=True)
            raise RuntimeError(made.stdout + made.stderr)
        cls.packed = made.stdout.strip().splitlines()[-1]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)
