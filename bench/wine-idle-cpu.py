#!/usr/bin/env python3
"""CPU time of idle vantrel.exe windows under Wine: two builds side by side, in one run on
the same machine and the same virtual display.

Usage: bench/wine-idle-cpu.py BEFORE_EXE AFTER_EXE WINEPREFIX [--seconds 60]

Each build runs in turn with its default settings, on its Summary page, then its Processes
page, then minimised. After a few seconds to settle, the CPU time of the vantrel.exe process
(user + system, all threads) is read from /proc over --seconds; the program is then stopped
by its process id. The prefix is the Windows tests' own (build/windows/wineprefix).
"""
import argparse
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "e2e"))
from idle_machine import cpu_seconds, ensure_installed  # noqa: E402
from window_driver import VantrelWindow, VirtualDisplay  # noqa: E402

SETTLE_SECONDS = 5
# The virtual display has no window manager to minimise a window; this asks Windows itself.
MINIMISER = os.path.join(os.path.dirname(HERE), "build/windows/tests/vtl_minimise_window.exe")


def program_pid(window):
    """The vantrel.exe process itself: `wine` hands over to a process of that name."""
    found = subprocess.run(["pgrep", "-f", "-n", os.path.basename(window.exe)], capture_output=True, text=True)
    pids = found.stdout.split()
    if not pids:
        raise AssertionError("no vantrel.exe process")
    return int(pids[-1])


def measure(pid, seconds):
    start = cpu_seconds(pid)
    time.sleep(seconds)
    return cpu_seconds(pid) - start


def measure_build(exe, prefix, seconds):
    results = {}
    with VantrelWindow(exe, prefix, config="theme=green-phosphor\nreducedMotion=false\n", name="idle-cpu") as app:
        app.wait_status(r"snapshot #\d+", timeout=90)
        pid = program_pid(app)
        for page, key in (("Summary", "1"), ("Processes", "3")):
            app.key(key)
            time.sleep(SETTLE_SECONDS)
            results[page] = measure(pid, seconds)
        subprocess.run(["wine", MINIMISER], env=app.env, check=True, timeout=60)
        time.sleep(SETTLE_SECONDS)
        results["minimised"] = measure(pid, seconds)
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("prefix")
    parser.add_argument("--seconds", type=float, default=60.0)
    arguments = parser.parse_args()
    ensure_installed("wine", "Xvfb", "xdotool")
    if not os.path.exists(MINIMISER):
        sys.exit(f"missing: {MINIMISER}; build the windows tree")
    with VirtualDisplay():
        for name, exe in (("before", arguments.before), ("after", arguments.after)):
            for page, seconds in measure_build(exe, arguments.prefix, arguments.seconds).items():
                print(f"{name:6} {page:9} {seconds:7.2f} s CPU in {arguments.seconds:.0f} s "
                      f"({100 * seconds / arguments.seconds:6.2f} % of one processor)", flush=True)


if __name__ == "__main__":
    main()
