"""What the side-by-side monitor comparisons share: a machine brought to a
fixed number of idle processes, and the CPU time and resident memory of one
process read from /proc."""
import argparse
import os
import shutil
import subprocess
import sys

TICKS = os.sysconf("SC_CLK_TCK")


def process_count():
    return sum(1 for name in os.listdir("/proc") if name.isdigit())


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # Fields 14 and 15 (utime, stime) counted from 1; the name ends at field 2.
    return (int(fields[11]) + int(fields[12])) / TICKS


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def ensure_installed(*programs):
    missing = [program for program in programs if not shutil.which(program)]
    if missing:
        sys.exit(f"missing: {' '.join(missing)}; run scripts/install-deps.sh")


class IdleProcesses:
    """Starts sleeping processes until the machine runs about `target` of
    them; ends them, by their process ids, on leaving."""

    def __init__(self, target):
        self.target = target
        self.children = []

    def __enter__(self):
        while process_count() < self.target:
            self.children.append(subprocess.Popen(["sleep", "100000"]))
        print(f"{process_count()} processes running; {len(self.children)} idle ones started for this comparison")
        return self

    def __exit__(self, *_):
        for child in self.children:
            child.kill()
        for child in self.children:
            child.wait()


def comparison_arguments(description, program, default_path):
    """The command line both comparisons take: the program to measure, --seconds, --processes,
    --rounds (each program measured once a round, the rounds interleaved; medians reported)."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("program", nargs="?", default=default_path)
    parser.add_argument("--seconds", type=float, default=60.0)
    parser.add_argument("--processes", type=int, default=375)
    parser.add_argument("--rounds", type=int, default=1)
    arguments = parser.parse_args()
    if not os.access(arguments.program, os.X_OK):
        sys.exit(f"no {program} at {arguments.program}; build it first (see README)")
    return arguments
