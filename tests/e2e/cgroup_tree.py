"""A unified control-group tree for the end-to-end tests, passed to the
programs in VTL_CGROUP_ROOT: the stand-in manager's running unit
vtl-busy.service in its group, and a root limited to 1.5 cores and 1 GiB."""
import os
import shutil
import tempfile
import threading
import time

MIB = 1024 * 1024


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


class GroupTree:
    """A unified control-group tree: the busy service's group, and a root
    limited to 1.5 cores and 1 GiB; the service's processor time grows by half
    a core while it runs."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="vantrel-cgroup-tree-")
        write(os.path.join(self.root, "cgroup.controllers"), "cpu memory pids\n")
        write(os.path.join(self.root, "cpu.max"), "150000 100000\n")
        write(os.path.join(self.root, "memory.max"), f"{1024 * MIB}\n")
        write(os.path.join(self.root, "memory.current"), f"{600 * MIB}\n")
        self.service = os.path.join(self.root, "system.slice/vtl-busy.service")
        write(os.path.join(self.service, "memory.current"), f"{70 * MIB}\n")
        write(os.path.join(self.service, "pids.current"), "5\n")
        self.stop = threading.Event()
        self.started = time.monotonic()
        self.advance()
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def advance(self):
        used = int(5_000_000 + (time.monotonic() - self.started) * 500_000)
        for directory in (self.service, self.root):
            path = os.path.join(directory, "cpu.stat")
            write(path + ".new", f"usage_usec {used}\nuser_usec {used}\nsystem_usec 0\n")
            os.replace(path + ".new", path)

    def run(self):
        # Small steps: the program's own group is read five times a second.
        while not self.stop.wait(0.02):
            self.advance()

    def close(self):
        self.stop.set()
        self.thread.join()
        shutil.rmtree(self.root, ignore_errors=True)
