#!/usr/bin/env python3
"""Which process holds a port, asked of the native vantrel-cli: the test
listens on a TCP port and binds a UDP socket of the system's choice, and
`--search :PORT` and `--json` must name the test's own pid for both.

Usage: connections_native_end_to_end.py VANTREL_CLI
"""
import json
import os
import socket
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from listening_section import listening_rows  # noqa: E402

CLI = sys.argv[1]
WORKDIR = tempfile.mkdtemp(prefix="vantrel-connections-")


def run_cli(*arguments):
    result = subprocess.run([CLI, *arguments], cwd=WORKDIR, stdin=subprocess.DEVNULL, capture_output=True,
                            timeout=120)
    if result.returncode != 0:
        raise AssertionError(result.stderr.decode(errors="replace"))
    return result.stdout.decode("utf-8")


class HeldPorts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        cls.listener.bind(("127.0.0.1", 0))
        cls.listener.listen()
        cls.tcp_port = cls.listener.getsockname()[1]
        cls.datagrams = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM)
        cls.datagrams.bind(("::1", 0))
        cls.udp_port = cls.datagrams.getsockname()[1]

    @classmethod
    def tearDownClass(cls):
        cls.listener.close()
        cls.datagrams.close()

    def test_search_names_the_listener_first(self):
        lines = run_cli("--search", f":{self.tcp_port}").splitlines()
        self.assertTrue(lines, "some hit")
        first = lines[0]
        self.assertTrue(first.startswith("socket"), first)
        self.assertIn(f"listening 127.0.0.1:{self.tcp_port} - pid {os.getpid()}", first)

        udp = run_cli("--search", f"port {self.udp_port}").splitlines()
        self.assertIn(f"UDP [::1]:{self.udp_port} - pid {os.getpid()}", udp[0])

    def test_json_carries_each_process_sockets(self):
        report = json.loads(run_cli("--once", "--json"))
        self.assertEqual(report["connectionsStatus"], "Available")
        own = [process for process in report["processes"] if process["pid"] == os.getpid()]
        self.assertEqual(len(own), 1)
        sockets = own[0]["connections"]
        self.assertIn({"protocol": "TCP", "local": f"127.0.0.1:{self.tcp_port}", "remote": "0.0.0.0:0",
                       "state": "listening"}, sockets)
        self.assertIn({"protocol": "UDP", "local": f"[::1]:{self.udp_port}", "remote": "[::]:0", "state": "none"},
                      sockets)
        # Measured over two socket lists: a number, and this test moved nothing.
        self.assertIsInstance(own[0]["tcpOnlyApproxReceivedBytesPerSec"], int)
        # No other process claims the ports.
        for process in report["processes"]:
            if process["pid"] != os.getpid():
                self.assertNotIn(f"127.0.0.1:{self.tcp_port}", [s["local"] for s in process["connections"]])

    def test_text_report_lists_the_port_under_listening(self):
        text = run_cli("--once")
        rows = listening_rows(text, self.tcp_port)
        self.assertEqual(len(rows), 1, text)
        self.assertIn(f"(pid {os.getpid()})", rows[0])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
