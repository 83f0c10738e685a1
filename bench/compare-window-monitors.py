#!/usr/bin/env python3
"""CPU time and resident memory of the Linux window next to GNOME System Monitor and the Xfce
task manager, over the same minute of the same idle machine and the same virtual display.

Usage: bench/compare-window-monitors.py [VANTREL] [--seconds 60] [--processes 375] [--rounds 3]

Starts idle processes until the machine runs about --processes of them and an Xvfb of its own,
then runs each in turn, with a fresh home directory so that each keeps its default settings:
`vantrel` on its Summary page and again on its Processes page (its default frame timer),
gnome-system-monitor on its Processes tab, xfce4-taskmanager (these two each in a session bus
of its own, as on a desktop). After a few seconds to settle, the CPU time each uses (user +
system, all threads) is read from /proc over --seconds, then its resident memory, and it is
stopped by its process id. Both other monitors are Debian's packages, which
scripts/install-deps.sh installs.
"""
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from idle_machine import (IdleProcesses, comparison_arguments, cpu_seconds, ensure_installed,  # noqa: E402
                          resident_mib)
from native_window_driver import NativeVantrelWindow  # noqa: E402
from window_driver import VirtualDisplay, wait_until  # noqa: E402

SETTLE_SECONDS = 5


def measure(pid, seconds):
    """CPU seconds used by `pid` over the next `seconds`, and its resident MiB at the end."""
    start = cpu_seconds(pid)
    time.sleep(seconds)
    return cpu_seconds(pid) - start, resident_mib(pid)


def measure_vantrel(exe, page_key, seconds):
    with NativeVantrelWindow(exe, config="theme=green-phosphor\nreducedMotion=false\n", name="compare") as app:
        app.wait_status(r"snapshot #\d+", timeout=90)
        app.key(page_key)
        time.sleep(SETTLE_SECONDS)
        return measure(app.process.pid, seconds)


def children(pid):
    found = subprocess.run(["pgrep", "-P", str(pid)], capture_output=True, text=True)
    return [int(child) for child in found.stdout.split()]


def program_name(pid):
    """The file name `pid` runs, or None once it has gone."""
    try:
        return os.path.basename(os.readlink(f"/proc/{pid}/exe"))
    except OSError:
        return None


def stop(pids):
    for pid in pids:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass


def measure_program(command, seconds):
    """Runs `command` in a session bus of its own, as a desktop would: without one the Xfce task
    manager shows only an error about its settings daemon, and GNOME System Monitor lacks its
    settings too. The program itself, a child of dbus-run-session, is measured."""
    with tempfile.TemporaryDirectory(prefix="vantrel-compare-") as home:
        environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                           GSETTINGS_BACKEND="memory")
        session = subprocess.Popen(["dbus-run-session", "--"] + command, cwd=home, env=environment,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        program = []
        try:
            def started():
                program[:] = [pid for pid in children(session.pid) if program_name(pid) == command[0]]
                return program
            wait_until(started, 60, 0.25, f"{command[0]} under its session bus")
            wait_until(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(program[0])],
                                              capture_output=True).stdout.strip(), 60, 0.5, f"{command[0]}'s window")
            time.sleep(SETTLE_SECONDS)
            return measure(program[0], seconds)
        finally:
            # The bus daemon and whatever it started for the program go with it.
            daemons = [pid for pid in children(session.pid) if pid not in program]
            services = [service for daemon in daemons for service in children(daemon)]
            stop(program + services)
            try:
                session.wait(timeout=10)
            except subprocess.TimeoutExpired:
                stop(daemons + [session.pid])
                session.wait()


def main():
    arguments = comparison_arguments(__doc__.splitlines()[0], "vantrel",
                                     os.path.join(ROOT, "build/native/app/vantrel"))
    ensure_installed("gnome-system-monitor", "xfce4-taskmanager", "dbus-run-session")

    runs = [
        ("vantrel Summary", lambda: measure_vantrel(arguments.program, "1", arguments.seconds)),
        ("vantrel Processes", lambda: measure_vantrel(arguments.program, "3", arguments.seconds)),
        ("gnome-system-monitor", lambda: measure_program(["gnome-system-monitor", "--show-processes-tab"],
                                                         arguments.seconds)),
        ("xfce4-taskmanager", lambda: measure_program(["xfce4-taskmanager"], arguments.seconds)),
    ]
    measured = {name: [] for name, _ in runs}
    with IdleProcesses(arguments.processes), VirtualDisplay():
        for round_number in range(1, arguments.rounds + 1):
            for name, run in runs:
                seconds, resident = run()
                measured[name].append((seconds, resident))
                print(f"round {round_number} {name:21} {seconds:7.2f} s CPU in {arguments.seconds:.0f} s "
                      f"({100 * seconds / arguments.seconds:5.2f} % of one processor), {resident:6.1f} MiB resident",
                      flush=True)
    print(f"medians of {arguments.rounds} round(s):")
    results = []
    for name, samples in measured.items():
        seconds = statistics.median(sample[0] for sample in samples)
        resident = statistics.median(sample[1] for sample in samples)
        results.append((name, seconds, resident))
        print(f"{name:21} {100 * seconds / arguments.seconds:5.2f} % of one processor, {resident:6.1f} MiB resident",
              flush=True)
    return results


if __name__ == "__main__":
    main()
