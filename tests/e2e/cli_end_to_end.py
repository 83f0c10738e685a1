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

EXE, PREFIX = sys.argv[1], sys.argv[2]
ENV = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all")
# A working directory of its own, so no vantrel.cfg from elsewhere is read.
WORKDIR = tempfile.mkdtemp(prefix="vantrel-cli-e2e-")


def run_cli(*arguments, timeout=120):
    return subprocess.run(["wine", EXE, *arguments], env=ENV, cwd=WORKDIR, capture_output=True, timeout=timeout)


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


def host_memory_bytes():
    with open("/proc/meminfo") as meminfo:
        for line in meminfo:
            if line.startswith("MemTotal:"):
                return int(line.split()[1]) * 1024
    raise RuntimeError("no MemTotal in /proc/meminfo")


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
        child = subprocess.Popen(["wine", EXE, "--json"], env=ENV, cwd=WORKDIR,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        sequences, started = [], time.monotonic()
        try:
            while time.monotonic() - started < 5 or len(sequences) < 4:
                line = child.stdout.readline()
                if not line:
                    break
                sequences.append(json.loads(line.decode("utf-8"))["sequence"])
                self.assertLess(time.monotonic() - started, 60, "no objects after a minute")
            child.send_signal(signal.SIGINT)
            child.stdout.read()
            self.assertEqual(child.wait(timeout=30), 0)
        finally:
            if child.poll() is None:
                child.kill()
            child.stdout.close()
        self.assertGreaterEqual(len(sequences), 4)
        self.assertEqual(sequences, sorted(set(sequences)), "sequences increase")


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
