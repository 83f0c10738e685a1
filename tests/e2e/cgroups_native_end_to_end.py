#!/usr/bin/env python3
"""Services measured by their control groups and the limits of the program's
own group, through the native vantrel-cli.

Usage: cgroups_native_end_to_end.py VANTREL_CLI SYSTEMD_STAND_IN
The machine running the tests has no service manager of its own to start a
unit under, so a running unit comes from the manager's stand-in (on a
private bus) and its control group from a tree the test writes and passes in
VTL_CGROUP_ROOT, whose processor time the test advances by half a core. The
limits are also read from a real control group the test makes and runs the
program in, where this machine lets it (root, a writable cgroup file system).
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from cgroup_tree import MIB, GroupTree, LimitedGroup

CLI, STAND_IN = sys.argv[1], sys.argv[2]
WORKDIR = tempfile.mkdtemp(prefix="vantrel-cgroups-")


class ServicesByGroup(unittest.TestCase):
    def setUp(self):
        self.stand_in = subprocess.Popen([STAND_IN, "--running"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                         text=True)
        self.address = self.stand_in.stdout.readline().strip()
        self.assertTrue(self.address, "the stand-in's bus address")
        self.tree = GroupTree()
        self.env = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=self.address, VTL_CGROUP_ROOT=self.tree.root)

    def tearDown(self):
        self.tree.close()
        # Read to its end: the calls it prints as it stops could fill the pipe.
        self.stand_in.communicate(timeout=30)

    def test_json_stream_shows_the_services_cpu_memory_and_the_limits(self):
        child = subprocess.Popen([CLI, "--json"], cwd=WORKDIR, env=self.env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        found = None
        try:
            deadline = time.monotonic() + 60
            for line in child.stdout:
                snapshot = json.loads(line)
                busy = [s for s in snapshot["services"] if s["name"] == "vtl-busy.service"]
                if busy and isinstance(busy[0]["cpuPercent"], (int, float)) and \
                        isinstance(snapshot["cpu"]["groupCores"], (int, float)):
                    found = snapshot
                    break
                if time.monotonic() > deadline:
                    break
        finally:
            child.send_signal(signal.SIGINT)
            child.communicate(timeout=30)
        self.assertIsNotNone(found, "no snapshot measured the busy service twice")
        busy = next(s for s in found["services"] if s["name"] == "vtl-busy.service")
        self.assertAlmostEqual(busy["cpuPercent"], 50.0, delta=15.0)
        self.assertGreaterEqual(busy["cpuSeconds"], 5.0)
        self.assertEqual(busy["memoryBytes"], 70 * MIB)
        self.assertEqual(busy["tasks"], 5)
        demo = next(s for s in found["services"] if s["name"] == "vtl-demo.service")
        self.assertEqual(demo["cpuPercent"], "Not supported")  # stopped
        self.assertEqual(found["cpu"]["allowedCores"], 1.5)
        # Measured five times a second against a file rewritten in steps: only roughly half a core.
        self.assertGreater(found["cpu"]["groupCores"], 0.1)
        self.assertLess(found["cpu"]["groupCores"], 1.0)
        self.assertEqual(found["memory"]["limitBytes"], 1024 * MIB)
        self.assertEqual(found["memory"]["groupUsedBytes"], 600 * MIB)

    def test_report_shows_the_limits(self):
        report = subprocess.run([CLI, "--once"], cwd=WORKDIR, env=self.env, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=120)
        self.assertEqual(report.returncode, 0, report.stderr)
        self.assertRegex(report.stdout,
                         r"\nLimits\n  CPU (--|[0-9.]+) of 1\.5 cores allowed\n  Memory 600\.0 MiB of 1\.0+ GiB allowed\n")


@unittest.skipUnless(LimitedGroup.permitted(), "no control group this test may make")
class RealGroup(unittest.TestCase):
    """The program run in a group the test makes, limited to half a core and 512 MiB."""

    def setUp(self):
        self.group = LimitedGroup()

    def tearDown(self):
        self.group.close()

    def test_the_report_shows_the_groups_limits(self):
        report = subprocess.run(self.group.command(CLI, "--once"), cwd=WORKDIR, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=120)
        self.assertEqual(report.returncode, 0, report.stderr)
        self.assertRegex(report.stdout,
                         r"\nLimits\n  CPU (--|[0-9.]+) of 0\.5 cores allowed\n  Memory [0-9.]+ [KM]iB of 512\.0 MiB allowed\n")


if __name__ == "__main__":
    try:
        unittest.main(argv=sys.argv[:1], verbosity=2)
    finally:
        shutil.rmtree(WORKDIR, ignore_errors=True)
