#!/usr/bin/env python3
"""CPU time of vantrel-cli next to htop and btop over the same minute of the same machine.

Usage: bench/compare-monitors.py [VANTREL_CLI] [--baseline OTHER_CLI] [--seconds 60] [--rounds 3] [--processes 375]

Starts idle processes until the machine runs about --processes of them, then runs each monitor
in turn for --seconds in a pseudo-terminal of its own (80x24 or larger, as an interactive user
would), with a fresh home directory so that every one keeps its default refresh rate: htop
1.5 s, btop 2 s, vantrel-cli its default sample rates with one summary line a second. The CPU
time each used (user + system, all threads) is read from /proc before it is stopped. The three
run interleaved, --rounds times (each round in another order, so that no monitor always meets
the same neighbours' load), and the median of each is printed last. htop and btop are Debian's
packages, which scripts/install-deps.sh installs. --baseline runs another build of vantrel-cli
(an earlier commit's) in the same rounds, for a before-and-after figure.
"""
import argparse
import fcntl
import os
import pty
import select
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time

from idle_machine import IdleProcesses, cpu_seconds, ensure_installed

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run_in_terminal(command, seconds, home):
    """Runs `command` in a pseudo-terminal for `seconds`; returns the CPU seconds it used."""
    environment = dict(os.environ, HOME=home, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8",
                       COLUMNS="160", LINES="48")
    pid, terminal = pty.fork()
    if pid == 0:
        os.chdir(home)
        os.execvpe(command[0], command, environment)
    # The window size a terminal emulator would set.
    fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 48, 160, 0, 0))
    os.kill(pid, signal.SIGWINCH)
    deadline = time.monotonic() + seconds
    used = 0.0
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([terminal], [], [], 0.2)
            if ready:
                try:
                    os.read(terminal, 65536)  # what the screen would show
                except OSError:
                    break
        used = cpu_seconds(pid)
    finally:
        os.kill(pid, signal.SIGTERM)
        try:
            os.waitpid(pid, 0)
        except ChildProcessError:
            pass
        os.close(terminal)
    return used


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("cli", nargs="?", default=os.path.join(ROOT, "build/native/app/vantrel-cli"))
    parser.add_argument("--seconds", type=float, default=60.0)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--processes", type=int, default=375)
    parser.add_argument("--baseline", help="another vantrel-cli to measure in the same rounds")
    arguments = parser.parse_args()
    for cli in filter(None, [arguments.cli, arguments.baseline]):
        if not os.access(cli, os.X_OK):
            sys.exit(f"no vantrel-cli at {cli}; build it first (see README)")
    ensure_installed("htop", "btop")

    with IdleProcesses(arguments.processes):
        monitors = [("vantrel-cli", [os.path.abspath(arguments.cli)]), ("htop", ["htop"]), ("btop", ["btop"])]
        if arguments.baseline:
            monitors.append(("baseline", [os.path.abspath(arguments.baseline)]))
        results = {name: [] for name, _ in monitors}
        for round_number in range(arguments.rounds):
            shift = round_number % len(monitors)
            for name, command in monitors[shift:] + monitors[:shift]:
                with tempfile.TemporaryDirectory(prefix=f"vantrel-compare-{name}-") as home:
                    seconds = run_in_terminal(command, arguments.seconds, home)
                results[name].append(seconds)
                print(f"round {round_number + 1}  {name:12} {seconds:7.2f} s CPU in {arguments.seconds:.0f} s "
                      f"({100 * seconds / arguments.seconds:5.2f} % of one processor)", flush=True)
        print(f"median of {arguments.rounds} rounds:")
        for name, _ in monitors:
            median = statistics.median(results[name])
            print(f"  {name:12} {median:7.2f} s CPU ({100 * median / arguments.seconds:5.2f} % of one processor)")
    return results


if __name__ == "__main__":
    main()
