#!/usr/bin/env python3
"""vantrel-cli.exe installed as a service in the test's Wine prefix: the
service manager starts it, it answers a scrape on loopback, stops within 5 s
when told, and is removed again; its log beside the program holds the start
and the stop.

Usage: service_end_to_end.py VANTREL_CLI_EXE WINEPREFIX
The program is copied into a folder of the test's own, so the log it writes
beside itself lands there.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from metrics_scraping import free_port, http_get, wait_for

EXE, PREFIX = sys.argv[1], sys.argv[2]
ENV = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all")
SERVICE = "VantrelMetrics"
STOP_LIMIT_SECONDS = 5.0


def wine(*arguments):
    return subprocess.run(["wine", *arguments], env=ENV, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=120)


def service_state():
    """RUNNING, STOPPED, ... as `sc query` says; None when there is no such service."""
    query = wine("sc", "query", SERVICE)
    for line in query.stdout.decode(errors="replace").splitlines():
        if line.strip().startswith("STATE"):
            return line.split()[-1]
    return None


def processes_running(folder):
    """Linux pids of the Wine processes started from the test's own folder
    (the service's, once the service manager started it)."""
    marker = os.path.basename(folder).encode()
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                if marker in cmdline.read():
                    pids.append(int(entry))
        except OSError:
            continue
    return pids


def running(pid):
    """False once the process has ended, a zombie included."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as stat:
            return stat.read().rsplit(b")", 1)[1].split()[0] != b"Z"
    except OSError:
        return False


class ServiceUnderWine(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vantrel-service-e2e-")
        self.program = os.path.join(self.folder, "vantrel-cli.exe")
        shutil.copy(EXE, self.program)
        self.port = free_port()

    def tearDown(self):
        if service_state() is not None:
            wine(self.program, "service", "uninstall")
        shutil.rmtree(self.folder, ignore_errors=True)

    def scrape(self):
        status, body = http_get(f"http://127.0.0.1:{self.port}/metrics")
        return body if status == 200 else None

    def test_install_start_scrape_stop_uninstall(self):
        installed = wine(self.program, "service", "install", "--serve", f"127.0.0.1:{self.port}")
        self.assertEqual(installed.returncode, 0, installed.stderr)
        self.assertIn(f"Installed the service {SERVICE}".encode(), installed.stdout)
        self.assertEqual(service_state(), "STOPPED", "installed, not started")

        again = wine(self.program, "service", "install", "--serve", f"127.0.0.1:{self.port}")
        self.assertEqual(again.returncode, 1)
        self.assertIn(b"is installed already", again.stderr)

        started = wine("sc", "start", SERVICE)
        self.assertEqual(started.returncode, 0, started.stdout + started.stderr)
        body = wait_for("a scrape of the service", self.scrape, lambda: service_state() != "STOPPED")
        self.assertIn(b"\nvantrel_processes ", body)
        self.assertEqual(service_state(), "RUNNING")

        service_pids = processes_running(self.folder)
        self.assertTrue(service_pids, "the service's process runs from the test's folder")
        # Timed by the service's process, polled without Wine: each `sc query`
        # costs a Wine start of its own. The time includes starting `sc stop`.
        asked = time.monotonic()
        stopping = subprocess.Popen(["wine", "sc", "stop", SERVICE], env=ENV, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        while any(running(pid) for pid in service_pids):
            self.assertLess(time.monotonic() - asked, STOP_LIMIT_SECONDS, "the service still runs")
            time.sleep(0.05)
        stopped_after = time.monotonic() - asked
        told, _ = stopping.communicate(timeout=120)
        self.assertEqual(stopping.returncode, 0, told)
        self.assertEqual(service_state(), "STOPPED")
        self.assertIsNone(self.scrape(), "nothing listens once stopped")

        removed = wine(self.program, "service", "uninstall")
        self.assertEqual(removed.returncode, 0, removed.stderr)
        self.assertIsNone(service_state())
        gone = wine(self.program, "service", "uninstall")
        self.assertEqual(gone.returncode, 1)
        self.assertIn(b"is not installed", gone.stderr)

        with open(os.path.join(self.folder, "vantrel-cli.log"), encoding="utf-8") as log:
            lines = log.read().splitlines()
        self.assertTrue(any(" INFO service: service starting: " in line for line in lines), lines)
        self.assertTrue(any(" INFO service: service running" in line for line in lines), lines)
        self.assertTrue(any(" INFO service: service stopped (exit code 0)" in line for line in lines), lines)
        sys.stderr.write(f"stopped {stopped_after:.2f} s after sc stop\n")

    def test_run_from_a_console_is_refused(self):
        result = wine(self.program, "service", "run", "--serve", f"127.0.0.1:{self.port}")
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"'service run' is for the service manager", result.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
