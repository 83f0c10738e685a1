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


class NotPermitted(Exception):
    """This machine does not let the test make a limited group."""


class LimitedGroup:
    """A group of this machine's control-group file system, half a core and
    512 MiB, on the unified hierarchy or the per-controller ones. `root` is the
    hierarchy's mount point."""

    @staticmethod
    def unified(root="/sys/fs/cgroup"):
        return os.path.exists(os.path.join(root, "cgroup.controllers"))

    @staticmethod
    def permitted():
        if os.geteuid() != 0:
            return False
        if LimitedGroup.unified():
            return os.access("/sys/fs/cgroup", os.W_OK)
        return all(os.access(f"/sys/fs/cgroup/{c}", os.W_OK) for c in ("cpu", "cpuacct", "memory"))

    def __init__(self, root="/sys/fs/cgroup"):
        self.root = root
        self.enabled = []
        name = f"vantrel-e2e-{os.getpid()}"
        if self.unified(root):
            self.enable_controllers("cpu", "memory")
            self.groups = [os.path.join(root, name)]
            limits = {"cpu.max": "50000 100000", "memory.max": str(512 * MIB)}
        else:
            self.groups = [os.path.join(root, c, name) for c in ("cpu", "cpuacct", "memory")]
            limits = {"cpu.cfs_period_us": "100000", "cpu.cfs_quota_us": "50000",
                      "memory.limit_in_bytes": str(512 * MIB)}
        try:
            for group in self.groups:
                if not os.path.isdir(group):  # cpu and cpuacct may be one hierarchy
                    os.mkdir(group)
            for file, value in limits.items():
                group = next((g for g in self.groups if os.path.exists(os.path.join(g, file))), self.groups[0])
                write(os.path.join(group, file), value + "\n")
        except BaseException:
            # No tearDown follows a failed setUp: the host's tree is put back here.
            self.close()
            raise

    def enable_controllers(self, *controllers):
        """A unified group has its limit files only for the controllers its
        parent's cgroup.subtree_control hands down; a host's manager need not
        have handed these down, and the parent may refuse (EBUSY while
        processes sit in it, as in a container's root)."""
        with open(os.path.join(self.root, "cgroup.controllers"), encoding="utf-8") as offered:
            missing = set(controllers) - set(offered.read().split())
        if missing:
            raise NotPermitted(f"no {' or '.join(sorted(missing))} controller in {self.root}")
        subtree = os.path.join(self.root, "cgroup.subtree_control")
        try:
            with open(subtree, encoding="utf-8") as file:
                given = file.read().split()
            wanted = [c for c in controllers if c not in given]
            if wanted:
                write(subtree, " ".join(f"+{c}" for c in wanted) + "\n")
        except OSError as error:
            raise NotPermitted(f"{subtree} hands down no {' and '.join(controllers)}: {error.strerror}") from error
        self.enabled = wanted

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
        if self.enabled:
            try:
                write(os.path.join(self.root, "cgroup.subtree_control"),
                      " ".join(f"-{c}" for c in self.enabled) + "\n")
            except OSError:
                pass  # another group below the parent uses them now
