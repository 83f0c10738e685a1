"""A folder nobody may write in, for the tests that must see a refusal.

Permission bits do not stop root, under which the tests also run, so there
the folder becomes the mount point of a small read-only tmpfs: the kernel
then refuses every writer, the Wine server included. It is unmounted, or its
bits given back, when the test is done with it.
"""
import contextlib
import os
import subprocess
import time


@contextlib.contextmanager
def read_only_folder(path):
    """Makes `path` a folder that refuses new files for the `with` block and
    yields True, or yields False where this machine does not let the test
    make one (root without the right to mount)."""
    os.makedirs(path, exist_ok=True)
    if os.geteuid() != 0:
        os.chmod(path, 0o555)
        try:
            yield True
        finally:
            os.chmod(path, 0o755)
        return
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "ro,size=64k,mode=0555", "tmpfs", path],
                             capture_output=True, timeout=30).returncode == 0
    try:
        yield mounted
    finally:
        if mounted:
            unmount(path)


def unmount(path):
    """Unmounts the folder's tmpfs; one still in use (a program that had its
    folder open) is detached and goes once it is let go."""
    for _ in range(20):
        if subprocess.run(["umount", path], capture_output=True, timeout=30).returncode == 0:
            return
        time.sleep(0.25)
    subprocess.run(["umount", "--lazy", path], capture_output=True, timeout=30)
