#!/usr/bin/env python3
"""End-to-end checks of vantrel-cli.exe under Wine against the Linux host it runs on.

Usage: cli_end_to_end.py VANTREL_CLI_EXE WINEPREFIX
Wine reports the host's processors, memory and network interfaces, so what the
program prints can be compared with what Linux says about the same machine.
"""
import fcntl
import json
import os
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

from host_facts import host_memory_bytes
from report_folder import ReportFolderCases

EXE, PREFIX = sys.argv[1], sys.argv[2]
ENV = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all")
# A working directory of its own, so no vantrel.cfg from elsewhere is read.
WORKDIR = tempfile.mkdtemp(prefix="vantrel-cli-e2e-")


# Output goes through files, not pipes: Wine now and then leaves a headless
# console host behind that holds the program's standard output open, and a
# reader waiting for the end of a pipe would wait for it.
def output_file():
    return tempfile.TemporaryFile(dir=WORKDIR)


def run_cli(*arguments, timeout=120):
    with output_file() as out, output_file() as err:
        exit_code = subprocess.run(["wine", EXE, *arguments], env=ENV, cwd=WORKDIR, stdin=subprocess.DEVNULL,
                                   stdout=out, stderr=err, timeout=timeout).returncode
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(arguments, exit_code, out.read(), err.read())


def host_ipv4_addresses():
    """Interface name -> IPv4 address, for every interface that has one."""
    addresses = {}
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        for _, name in socket.if_nameindex():
            request = struct.pack("256s", name.encode()[:15])
            try:
                reply = fcntl.ioctl(probe.fileno(), 0x8915, request)  # SIOCGIFADDR
            except OSError:
                continue
            addresses[name] = socket.inet_ntoa(reply[20:24])
    return addresses


class OnceReport(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.text = run_cli("--once")
        cls.json = run_cli("--once", "--json")

    def test_exit_codes(self):
        self.assertEqual(self.text.returncode, 0, self.text.stderr.decode(errors="replace"))
        self.assertEqual(self.json.returncode, 0, self.json.stderr.decode(errors="replace"))

    def test_json_matches_the_host(self):
        report = json.loads(self.json.stdout.decode("utf-8"))  # strict: every string valid UTF-8
        cpu = report["cpu"]
        self.assertEqual(cpu["logicalProcessors"], os.cpu_count())
        self.assertEqual(len(cpu["cores"]), os.cpu_count())
        self.assertIsInstance(cpu["utilization"], (int, float), "the report waits for the second CPU sample")
        self.assertTrue(0 <= cpu["utilization"] <= 100)

        total = report["memory"]["totalBytes"]
        host_total = host_memory_bytes()
        self.assertLessEqual(abs(total - host_total), host_total * 0.01, (total, host_total))

        listed = {nic["name"]: nic["addresses"] for nic in report["network"]}
        for name, address in host_ipv4_addresses().items():
            self.assertIn(name, listed)
            self.assertIn(address, listed[name])

        self.assertIn("Spooler", [service["name"] for service in report["services"]])
        self.assertNotIn(0, [process["pid"] for process in report["processes"]])

    def test_text_report_lists_the_same_machine(self):
        # Standard output is in text mode on Windows: "\r\n" line ends.
        text = self.text.stdout.decode("utf-8").replace("\r\n", "\n")
        self.assertIn("  Spooler", text)
        self.assertIn(f"  Topology        {os.cpu_count()} logical processor", text)
        for address in host_ipv4_addresses().values():
            self.assertIn(f"      {address}\n", text)
        self.assertIn("vantrel-cli.exe", text)


class Stream(unittest.TestCase):
    def test_json_objects_until_ctrl_c(self):
        # The child writes through its own descriptor; reading through another
        # one keeps the reads from moving the child's write position.
        path = os.path.join(WORKDIR, "stream.jsonl")
        with open(path, "wb") as out:
            child = subprocess.Popen(["wine", EXE, "--json"], env=ENV, cwd=WORKDIR, stdin=subprocess.DEVNULL,
                                     stdout=out, stderr=subprocess.DEVNULL)
        try:
            started = time.monotonic()
            # At least 5 s of output and 4 whole objects, whichever is later.
            while time.monotonic() - started < 5 or self.complete_lines(path) < 4:
                self.assertIsNone(child.poll(), "vantrel-cli ended by itself")
                self.assertLess(time.monotonic() - started, 60, "no objects after a minute")
                time.sleep(0.1)
            child.send_signal(signal.SIGINT)
            self.assertEqual(child.wait(timeout=30), 0)
        finally:
            if child.poll() is None:
                child.kill()
        with open(path, "rb") as written:
            lines = written.read().decode("utf-8").splitlines()
        sequences = [json.loads(line)["sequence"] for line in lines]
        self.assertGreaterEqual(len(sequences), 4)
        self.assertEqual(sequences, sorted(set(sequences)), "sequences increase")

    @staticmethod
    def complete_lines(path):
        with open(path, "rb") as written:
            return written.read().count(b"\n")


def windows_path(path):
    """A Linux path as the program under Wine names it (the Z: drive)."""
    return "Z:" + path.replace("/", "\\")


class Report(ReportFolderCases, unittest.TestCase):
    workdir = WORKDIR
    run_cli = staticmethod(run_cli)
    shown = staticmethod(windows_path)


class Arguments(unittest.TestCase):
    def test_search_finds_the_spooler(self):
        result = run_cli("--search", "spool")
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.decode("utf-8").startswith("service    Spooler"), result.stdout)

    def test_unknown_option(self):
        result = run_cli("--bogus")
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"unknown option '--bogus'", result.stderr)
        self.assertEqual(result.stdout, b"")

    def test_help(self):
        result = run_cli("--help")
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.startswith(b"usage: vantrel-cli"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
