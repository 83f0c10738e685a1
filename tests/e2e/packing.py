"""Runs one of the packing scripts on a build tree, into a folder of its own."""
import shutil
import subprocess
import tempfile


class Packed:
    """`script BUILD_DIR OUT_DIR`'s file (the last line it prints), in a folder removed by close()."""

    def __init__(self, script, build_dir, timeout=600):
        self.folder = tempfile.mkdtemp(prefix="vantrel-packed-")
        made = subprocess.run([script, build_dir, self.folder], capture_output=True, text=True, timeout=timeout)
        if made.returncode != 0:
            self.close()
            raise RuntimeError(made.stdout + made.stderr)
        self.path = made.stdout.strip().splitlines()[-1]

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)
