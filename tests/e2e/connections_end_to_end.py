#!/usr/bin/env python3
"""Which process holds a port, asked of vantrel-cli.exe under Wine. Wine's
socket tables name the owner only for Wine's own processes, so a Windows
child holds the ports the console must attribute to it; a socket of this
(host) test, whose owner Wine reports as 0, must read as not known, never as
pid 0.

Usage: connections_end_to_end.py VANTREL_CLI_EXE IDLE_CHILD_EXE WINEPREFIX
"""
import json
import os
import socket
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from held_ports import end_child, start_port_holder  # noqa: E402
from listening_section import listening_rows  # noqa: E402

EXE, CHILD, PREFIX = sys.argv[1], sys.argv[2], sys.argv[3]
ENV = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all")
WORKDIR = tempfile.mkdtemp(prefix="vantrel-connections-wine-")


def run_cli(*arguments):
    # Through a file, not a pipe: a console host Wine leaves behind may hold a pipe open.
    with tempfile.TemporaryFile(dir=WORKDIR) as out:
        code = subprocess.run(["wine", EXE, *arguments], env=ENV, cwd=WORKDIR, stdin=subprocess.DEVNULL,
                              stdout=out, stderr=subprocess.DEVNULL, timeout=180).returncode
        out.seek(0)
        text = out.read().decode("utf-8", errors="replace")
    if code != 0:
        raise AssertionError(f"exit {code}: {text}")
    return text


class WinePorts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.child, cls.pid, cls.tcp_port, cls.udp_port = start_port_holder(CHILD, ENV, WORKDIR)
        cls.host = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        cls.host.bind(("127.0.0.1", 0))
        cls.host.listen()

    @classmethod
    def tearDownClass(cls):
        cls.host.close()
        end_child(cls.child)

    def test_search_names_the_wine_process(self):
        first = run_cli("--search", f":{self.tcp_port}").splitlines()[0]
        self.assertTrue(first.startswith("socket"), first)
        self.assertIn(f"listening 127.0.0.1:{self.tcp_port} - pid {self.pid}", first)
        udp = run_cli("--search", f"port {self.udp_port}").splitlines()[0]
        self.assertIn(f"UDP 127.0.0.1:{self.udp_port} - pid {self.pid}", udp)

    def test_a_host_socket_has_no_owner_not_pid_0(self):
        port = self.host.getsockname()[1]
        lines = run_cli("--search", f":{port}").splitlines()
        self.assertTrue(lines[0].startswith("socket"), lines)
        self.assertIn("(owner not known)", lines[0])
        self.assertIn(f"listening 127.0.0.1:{port} - owner not known", lines[0])
        self.assertNotIn("pid 0", "\n".join(lines))

    def test_json_and_text_report(self):
        report = json.loads(run_cli("--once", "--json"))
        self.assertEqual(report["connectionsStatus"], "Available")
        child = [process for process in report["processes"] if process["pid"] == self.pid]
        self.assertEqual(len(child), 1)
        self.assertIn({"protocol": "TCP", "local": f"127.0.0.1:{self.tcp_port}", "remote": "0.0.0.0:0",
                       "state": "listening"}, child[0]["connections"])
        # Per-connection counts need elevation on Windows.
        self.assertEqual(child[0]["tcpOnlyApproxReceivedBytesPerSec"], "Not supported")
        host_port = self.host.getsockname()[1]
        unowned = [s for s in report["unownedConnections"] if s["local"] == f"127.0.0.1:{host_port}"]
        self.assertEqual(len(unowned), 1)
        self.assertEqual(unowned[0]["owner"], "Unavailable")

        text = run_cli("--once")
        rows = listening_rows(text, self.tcp_port)
        self.assertEqual(len(rows), 1, text)
        self.assertIn(f"(pid {self.pid})", rows[0])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
