#!/usr/bin/env python3
"""End-to-end checks of the native vantrel-cli against the Linux machine it runs on.

Usage: cli_native_end_to_end.py VANTREL_CLI
"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from host_facts import host_memory_bytes
from report_folder import ReportFolderCases

CLI = sys.argv[1]
# A working directory of its own, so no vantrel.cfg from elsewhere is read.
WORKDIR = tempfile.mkdtemp(prefix="vantrel-cli-native-")


def run_cli(*arguments, timeout=120):
    return subprocess.run([CLI, *arguments], cwd=WORKDIR, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=timeout)


class OnceReport(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.child = subprocess.Popen([CLI, "--once", "--json"], cwd=WORKDIR, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        cls.stdout, cls.stderr = cls.child.communicate(timeout=120)
        cls.report = json.loads(cls.stdout.decode("utf-8")) if cls.child.returncode == 0 else None

    def test_exit_code(self):
        self.assertEqual(self.child.returncode, 0, self.stderr.decode(errors="replace"))

    def test_processors_and_memory_of_the_host(self):
        cpu = self.report["cpu"]
        self.assertEqual(cpu["logicalProcessors"], os.cpu_count())
        self.assertEqual(len(cpu["cores"]), os.cpu_count())
        self.assertIsInstance(cpu["utilization"], (int, float), "the report waits for the second CPU sample")
        total = self.report["memory"]["totalBytes"]
        host_total = host_memory_bytes()
        self.assertLessEqual(abs(total - host_total), host_total * 0.01, (total, host_total))

    def test_loopback_and_its_own_process(self):
        interfaces = {nic["name"]: nic for nic in self.report["network"]}
        self.assertIn("lo", interfaces)
        self.assertIn("127.0.0.1", interfaces["lo"]["addresses"])
        self.assertTrue(interfaces["lo"]["isUp"])
        own = [process for process in self.report["processes"] if process["pid"] == self.child.pid]
        self.assertEqual(len(own), 1, "the program lists itself")
        self.assertEqual(own[0]["name"], "vantrel-cli")
        self.assertEqual(own[0]["imagePath"], os.path.realpath(CLI))
        self.assertNotIn(0, [process["pid"] for process in self.report["processes"]])


class Stream(unittest.TestCase):
    def test_summary_lines_until_sigint(self):
        child = subprocess.Popen([CLI], cwd=WORKDIR, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL)
        try:
            first = child.stdout.readline()
            self.assertTrue(first, "a summary line")
            child.send_signal(signal.SIGINT)
            self.assertEqual(child.wait(timeout=30), 0)
        finally:
            if child.poll() is None:
                child.kill()
                child.wait()


class ClosedPipe(unittest.TestCase):
    """The reader going away ends the program with exit code 1."""

    def check_ends_with_the_pipe(self, *arguments):
        child = subprocess.Popen([CLI, *arguments], cwd=WORKDIR, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL)
        try:
            self.assertTrue(child.stdout.readline(), "a first line")
            child.stdout.close()  # what `| head -1` does once it has its line
            self.assertEqual(child.wait(timeout=30), 1)
        finally:
            if child.poll() is None:
                child.kill()
                child.wait()

    def test_summary_lines(self):
        self.check_ends_with_the_pipe()

    def test_json_stream(self):
        self.check_ends_with_the_pipe("--json")

    def test_full_disk(self):
        with open("/dev/full", "wb") as full:
            result = subprocess.run([CLI, "--once", "--json"], cwd=WORKDIR, stdin=subprocess.DEVNULL, stdout=full,
                                    stderr=subprocess.PIPE, timeout=120)
        self.assertEqual(result.returncode, 1)


class Report(ReportFolderCases, unittest.TestCase):
    workdir = WORKDIR
    run_cli = staticmethod(run_cli)
    shown = staticmethod(lambda path: path)


class Arguments(unittest.TestCase):
    def test_unknown_option(self):
        result = run_cli("--bogus")
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"unknown option '--bogus'", result.stderr)

    def test_search_finds_its_own_process(self):
        result = run_cli("--search", "vantrel-cli")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(b"vantrel-cli", result.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
