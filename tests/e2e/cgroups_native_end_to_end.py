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

from cgroup_tree import MIB, GroupTree, LimitedGroup, NotPermitted, write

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
        try:
            self.group = LimitedGroup()
        except NotPermitted as reason:
            self.skipTest(str(reason))

    def tearDown(self):
        self.group.close()

    def test_the_report_shows_the_groups_limits(self):
        report = subprocess.run(self.group.command(CLI, "--once"), cwd=WORKDIR, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=120)
        self.assertEqual(report.returncode, 0, report.stderr)
        self.assertRegex(report.stdout,
                         r"\nLimits\n  CPU (--|[0-9.]+) of 0\.5 cores allowed\n  Memory [0-9.]+ [KM]iB of 512\.0 MiB allowed\n")


class LimitedGroupOnAUnifiedTree(unittest.TestCase):
    """How the limited group gets its limit files on a unified hierarchy, in a
    tree that stands in for the mount point: the parent must hand the cpu and
    memory controllers down first, and a parent that cannot is no place for
    the group."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="vantrel-unified-")
        self.addCleanup(shutil.rmtree, self.root, ignore_errors=True)

    def tree(self, offered, given):
        write(os.path.join(self.root, "cgroup.controllers"), offered + "\n")
        write(os.path.join(self.root, "cgroup.subtree_control"), given + "\n")

    def read(self, name):
        with open(os.path.join(self.root, name), encoding="utf-8") as file:
            return file.read()

    def test_controllers_the_parent_does_not_hand_down_are_enabled_and_given_back(self):
        for given, enabled in (("pids", "+cpu +memory\n"), ("memory pids", "+cpu\n")):
            with self.subTest(given=given):
                self.tree("cpuset cpu io memory pids", given)
                group = LimitedGroup(self.root)
                self.assertEqual(self.read("cgroup.subtree_control"), enabled)
                self.assertEqual(self.read(os.path.join(os.path.basename(group.groups[0]), "cpu.max")),
                                 "50000 100000\n")
                for limit in ("cpu.max", "memory.max"):
                    os.remove(os.path.join(group.groups[0], limit))  # the kernel's files go with the group
                group.close()
                self.assertEqual(self.read("cgroup.subtree_control"), enabled.replace("+", "-"))

    def test_already_handed_down_leaves_the_parent_alone(self):
        self.tree("cpu memory pids", "cpu memory")
        group = LimitedGroup(self.root)
        self.assertEqual(self.read("cgroup.subtree_control"), "cpu memory\n")
        self.assertEqual(group.enabled, [])

    def test_a_parent_that_cannot_hand_them_down_is_not_permitted(self):
        self.tree("cpu pids", "")
        with self.assertRaisesRegex(NotPermitted, "no memory controller"):
            LimitedGroup(self.root)
        self.tree("cpu memory pids", "")
        # The kernel refuses the write (EBUSY, EACCES); a directory in the
        # file's place refuses it here.
        os.remove(os.path.join(self.root, "cgroup.subtree_control"))
        os.mkdir(os.path.join(self.root, "cgroup.subtree_control"))
        with self.assertRaises(NotPermitted):
            LimitedGroup(self.root)
        self.assertEqual(sorted(os.listdir(self.root)), ["cgroup.controllers", "cgroup.subtree_control"],
                         "no group is made")


if __name__ == "__main__":
    try:
        unittest.main(argv=sys.argv[:1], verbosity=2)
    finally:
        shutil.rmtree(WORKDIR, ignore_errors=True)
