#!/usr/bin/env python3
"""CPU time of vantrel-cli next to htop and btop over the same minute of the same machine.

Usage: bench/compare-monitors.py [VANTREL_CLI] [--seconds 60] [--processes 375]

Starts idle processes until the machine runs about --processes of them, then runs each monitor
in turn for --seconds in a pseudo-terminal of its own (80x24 or larger, as an interactive user
would), with a fresh home directory so that every one keeps its default refresh rate: htop
1.5 s, btop 2 s, vantrel-cli its default sample rates with one summary line a second. The CPU
time each used (user + system, all threads) is read from /proc before it is stopped. htop and
btop are Debian's packages; run as root, the script installs them when they are missing.
"""
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import tempfile
import termios
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from idle_machine import IdleProcesses, comparison_arguments, cpu_seconds, ensure_installed  # noqa: E402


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
    arguments = comparison_arguments(__doc__.splitlines()[0], "vantrel-cli",
                                     os.path.join(ROOT, "build/native/app/vantrel-cli"))
    ensure_installed("htop", "btop")

    with IdleProcesses(arguments.processes):
        monitors = [("vantrel-cli", [os.path.abspath(arguments.program)]), ("htop", ["htop"]), ("btop", ["btop"])]
        results = []
        for name, command in monitors:
            with tempfile.TemporaryDirectory(prefix=f"vantrel-compare-{name}-") as home:
                seconds = run_in_terminal(command, arguments.seconds, home)
            results.append((name, seconds))
            print(f"{name:12} {seconds:7.2f} s CPU in {arguments.seconds:.0f} s "
                  f"({100 * seconds / arguments.seconds:5.2f} % of one processor)", flush=True)
    return results


if __name__ == "__main__":
    main()
