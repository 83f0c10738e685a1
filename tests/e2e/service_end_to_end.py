#!/usr/bin/env python3
"""vantrel-cli.exe installed as a service in the test's Wine prefix: the
service manager starts it, it answers a scrape on loopback, stops within 5 s
when told, and is removed again; its log beside the program holds the start
and the stop. The install refuses a program in a folder everyone may write
(installing it with --force, or a copy in Program Files with --copy) and a
host name for the address; a start that cannot listen stops with an error.

Usage: service_end_to_end.py VANTREL_CLI_EXE WINEPREFIX
The program is copied into a folder of the test's own, from where it
installs itself or its copy in the prefix's Program Files.

Under Wine every file grants the signed-in user full control, so no folder
passes the install's check without --copy or --force, and Wine 8's service
manager takes none of the settings beyond the failure actions (restart after
a stop with an error, privileges to keep, the service's own SID): the
install reads each back and warns. Which accounts and rights make a program
unsafe is tested natively (ProgramAccessRulesTest).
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
COPY_FOLDER = os.path.join(PREFIX, "drive_c", "Program Files", "Vantrel")
COPY_PATH = "C:\\Program Files\\Vantrel\\vantrel-cli.exe"
# Where the service's process runs from, as its command line names it.
SERVICE_PROCESS_MARKER = b"Vantrel\\vantrel-cli.exe"
# TEST-NET-1: an address no interface of the host has.
UNASSIGNED_ADDRESS = "192.0.2.7"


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


def service_status():
    """The lines of `sc query` as a dict: STATE, WIN32_EXIT_CODE, ..."""
    query = wine("sc", "query", SERVICE)
    fields = {}
    for line in query.stdout.decode(errors="replace").splitlines():
        name, colon, value = line.partition(":")
        if colon:
            fields[name.strip()] = value.split()
    return fields


def image_path():
    """The command line the service manager runs, from the service's key."""
    query = wine("reg", "query", f"HKLM\\System\\CurrentControlSet\\Services\\{SERVICE}", "/v", "ImagePath")
    for line in query.stdout.decode(errors="replace").splitlines():
        if "ImagePath" in line:
            return line.split("REG_EXPAND_SZ", 1)[-1].split("REG_SZ", 1)[-1].strip()
    return None


def processes_running(marker):
    """Linux pids of the Wine processes whose command line holds `marker`
    (the service's, once the service manager started it)."""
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
        shutil.rmtree(COPY_FOLDER, ignore_errors=True)

    def install(self, *options, serve=None):
        return wine(self.program, "service", "install", "--serve", serve or f"127.0.0.1:{self.port}", *options)

    def uninstall(self):
        removed = wine(self.program, "service", "uninstall")
        self.assertEqual(removed.returncode, 0, removed.stderr)
        self.assertIsNone(service_state())

    def copy_log_lines(self):
        with open(os.path.join(COPY_FOLDER, "vantrel-cli.log"), encoding="utf-8") as log:
            return log.read().splitlines()

    def scrape(self):
        status, body = http_get(f"http://127.0.0.1:{self.port}/metrics")
        return body if status == 200 else None

    def test_install_start_scrape_stop_uninstall(self):
        installed = self.install("--copy")
        self.assertEqual(installed.returncode, 0, installed.stderr)
        self.assertIn(f"Installed the service {SERVICE}".encode(), installed.stdout)
        self.assertEqual(service_state(), "STOPPED", "installed, not started")

        again = self.install("--copy")
        self.assertEqual(again.returncode, 1)
        self.assertIn(b"is installed already", again.stderr)

        started = wine("sc", "start", SERVICE)
        self.assertEqual(started.returncode, 0, started.stdout + started.stderr)
        body = wait_for("a scrape of the service", self.scrape, lambda: service_state() != "STOPPED")
        self.assertIn(b"\nvantrel_processes ", body)
        self.assertEqual(service_state(), "RUNNING")

        service_pids = processes_running(SERVICE_PROCESS_MARKER)
        self.assertTrue(service_pids, "the service's process runs from Program Files")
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

        lines = self.copy_log_lines()
        self.assertTrue(any(" INFO service: service starting: " in line for line in lines), lines)
        self.assertTrue(any(" INFO service: service running" in line for line in lines), lines)
        self.assertTrue(any(" INFO service: service stopped (exit code 0)" in line for line in lines), lines)
        sys.stderr.write(f"stopped {stopped_after:.2f} s after sc stop\n")

    def test_a_program_others_may_change(self):
        os.chmod(self.folder, 0o777)  # Wine shows the other bits as Everyone's rights
        refused = self.install()
        self.assertEqual(refused.returncode, 1, refused.stdout)
        told = refused.stderr.decode(errors="replace")
        self.assertIn("vantrel-cli: refusing to install: accounts other than Administrators, SYSTEM and "
                      "TrustedInstaller may change the program the service would run:", told)
        self.assertIn("Everyone may write, append, delete, delete what it holds: Z:" +
                      self.folder.replace("/", "\\") + " (the program's folder)", told)
        self.assertIn("install with --copy", told)
        self.assertIn("--force installs it from here anyway", told)
        self.assertIsNone(service_state(), "refused before the service was created")

        forced = self.install("--force")
        self.assertEqual(forced.returncode, 0, forced.stderr)
        self.assertIn(b"vantrel-cli: warning: installing anyway (--force), although accounts other than",
                      forced.stderr)
        self.assertIn(b"Everyone may write", forced.stderr)
        self.assertEqual(image_path(), f'"Z:{self.program.replace("/", chr(92))}" service run --serve '
                                       f'127.0.0.1:{self.port}')
        self.uninstall()

        copied = self.install("--copy")
        self.assertEqual(copied.returncode, 0, copied.stderr)
        self.assertIn(f"Copied the program to {COPY_PATH}".encode(), copied.stdout)
        self.assertNotIn(b"refusing", copied.stderr)
        self.assertEqual(image_path(), f'"{COPY_PATH}" service run --serve 127.0.0.1:{self.port}')
        self.assertTrue(os.path.isfile(os.path.join(COPY_FOLDER, "vantrel-cli.exe")))
        # Each setting read back; Wine 8's service manager knows none of these levels.
        for setting in (b"the restart after a stop with an error", b"the privileges to keep",
                        b"its own service SID"):
            self.assertIn(b"vantrel-cli: warning: the service manager did not take " + setting +
                          b" (Invalid level. (error 124))", copied.stderr)
        self.uninstall()

    def test_a_host_name_is_refused_before_the_service_exists(self):
        refused = self.install(serve=f"localhost:{self.port}")
        self.assertEqual(refused.returncode, 1)
        self.assertIn(f"vantrel-cli: 'localhost' is not an IP address, and the service listens on an IP "
                      f"address only: install with --serve 127.0.0.1:{self.port}".encode(), refused.stderr)
        self.assertIsNone(service_state())

    def test_a_start_that_cannot_listen_stops_with_an_error(self):
        # As at boot before the address is assigned: the service stops with
        # an exit code, which is what a restart after a stop with an error needs.
        installed = self.install("--copy", serve=f"{UNASSIGNED_ADDRESS}:{self.port}")
        self.assertEqual(installed.returncode, 0, installed.stderr)
        wine("sc", "start", SERVICE)
        wait_for("the service to stop", lambda: service_state() == "STOPPED", lambda: True)
        status = service_status()
        self.assertEqual(status.get("WIN32_EXIT_CODE", [None])[0], "1066", status)  # a service-specific error
        self.assertEqual(status.get("SERVICE_EXIT_CODE", [None])[0], "1", status)
        lines = self.copy_log_lines()
        self.assertTrue(any(f" ERROR metrics: cannot listen on {UNASSIGNED_ADDRESS} port {self.port}" in line
                            for line in lines), lines)
        self.assertTrue(any(" INFO service: service stopped (exit code 1)" in line for line in lines), lines)
        self.uninstall()

    def test_run_from_a_console_is_refused(self):
        result = wine(self.program, "service", "run", "--serve", f"127.0.0.1:{self.port}")
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"'service run' is for the service manager", result.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
