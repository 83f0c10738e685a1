"""Control groups for the end-to-end tests: a unified tree the test writes,
passed to the programs in VTL_CGROUP_ROOT (the stand-in manager's running
unit vtl-busy.service in its group, and a root limited to 1.5 cores and
1 GiB), and a real group of this machine, limited to half a core and 512 MiB,
that a program is started in."""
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


class LimitedGroup:
    """A group of this machine's control-group file system, half a core and
    512 MiB, on the unified hierarchy or the per-controller ones."""

    @staticmethod
    def unified():
        return os.path.exists("/sys/fs/cgroup/cgroup.controllers")

    @staticmethod
    def permitted():
        if os.geteuid() != 0:
            return False
        if LimitedGroup.unified():
            return os.access("/sys/fs/cgroup", os.W_OK)
        return all(os.access(f"/sys/fs/cgroup/{c}", os.W_OK) for c in ("cpu", "cpuacct", "memory"))

    def __init__(self):
        name = f"vantrel-e2e-{os.getpid()}"
        if self.unified():
            self.groups = [f"/sys/fs/cgroup/{name}"]
            limits = {"cpu.max": "50000 100000", "memory.max": str(512 * MIB)}
        else:
            self.groups = [f"/sys/fs/cgroup/{c}/{name}" for c in ("cpu", "cpuacct", "memory")]
            limits = {"cpu.cfs_period_us": "100000", "cpu.cfs_quota_us": "50000",
                      "memory.limit_in_bytes": str(512 * MIB)}
        for group in self.groups:
            if not os.path.isdir(group):  # cpu and cpuacct may be one hierarchy
                os.mkdir(group)
        for file, value in limits.items():
            group = next(g for g in self.groups if os.path.exists(os.path.join(g, file)))
            write(os.path.join(group, file), value + "\n")

    def command(self, program, *arguments):
        """The command that runs `program` in the group (it joins, then becomes the program)."""
        joins = "; ".join(f"echo $$ > {group}/cgroup.procs" for group in self.groups)
        return ["sh", "-c", f'{joins}; exec "$0" "$@"', program, *arguments]

    def close(self):
        for group in self.groups:
            for _ in range(50):
                try:
                    os.rmdir(group)
                    break
                except FileNotFoundError:
                    break
                except OSError:
                    time.sleep(0.1)  # its last process is still leaving
