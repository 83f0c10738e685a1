#!/usr/bin/env python3
"""Which process holds a port, asked of the real vantrel.exe under Wine: the
search for ":PORT" finds the Wine child that listens there, and its hit opens
the process panel, whose Network section names the listening socket.

Usage: connections_window_end_to_end.py VANTREL_EXE IDLE_CHILD_EXE WINEPREFIX SCREENSHOT_DIR
"""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from held_ports import end_child, start_port_holder  # noqa: E402
from window_driver import Panel, VantrelWindow, VirtualDisplay, plain, tab_centre, wait_until  # noqa: E402

EXE, CHILD_EXE, PREFIX, SHOTS = sys.argv[1:5]
WINE_ENV = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all")
CHILD_NAME = "vtl-listener.exe"
HIGHLIGHT = "1A3D1A"


class ConnectionsWindowEndToEnd(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vtl-listener-")
        child_exe = os.path.join(self.folder, CHILD_NAME)
        shutil.copy(CHILD_EXE, child_exe)
        self.child, self.pid, self.tcp_port, _ = start_port_holder(child_exe, WINE_ENV, self.folder)
        self.app = VantrelWindow(EXE, PREFIX, config="theme=green-phosphor\n",
                                 shots_dir=os.path.join(SHOTS, "connections-window"), name="connections-window")

    def tearDown(self):
        self.app.kill()
        shutil.rmtree(self.app.workdir, ignore_errors=True)
        end_child(self.child)
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_the_port_search_opens_the_panel_at_the_listening_socket(self):
        app = self.app
        app.start()
        app.wait_status(r"snapshot #\d+", timeout=90)
        panel = Panel(*app.client_size())
        app.key("ctrl+f")
        app.wait_pixel(150, tab_centre(8)[1], HIGHLIGHT, timeout=30)
        app.type(f":{self.tcp_port}")
        hit = plain(f"listening 127.0.0.1:{self.tcp_port} - pid {self.pid}")
        wait_until(lambda: hit in plain(app.read_text(180, 47, 560, 22)), 60, 0.5, "the child's hit")
        app.screenshot("port-hit")
        app.click(400, 60)
        title = lambda: plain(app.read_text(panel.text_left, panel.top + 12, 540, 30))  # noqa: E731
        wait_until(lambda: f"pid {self.pid}" in title(), 30, 0.5, "the child's panel")
        app.screenshot("port-panel")
        wanted = plain(f"listening 127.0.0.1:{self.tcp_port}")
        lines = lambda: [plain(app.read_text(panel.text_left, panel.top + 44 + 20 * i, 580, 22))  # noqa: E731
                         for i in range(14)]
        # The sockets' list may show one line at a time: the listening one may
        # stand below the UDP socket, whose port may be lower. Each look that
        # misses it turns the wheel over the list, down and then up again.
        list_point = (panel.text_left + 100, panel.top + 294)  # on the list's first line
        looks = []

        def shows_listening():
            if any(wanted in line for line in lines()):
                return True
            looks.append(1)
            app.wheel(*list_point, -1 if len(looks) % 2 else 1)
            return False
        wait_until(shows_listening, 30, 1.0, "the listening line")
        self.assertTrue(any("1 tcp" in line and "1 listening" in line and "1 udp" in line for line in lines()),
                        lines())


if __name__ == "__main__":
    with VirtualDisplay():
        unittest.main(argv=sys.argv[:1] + sys.argv[5:], verbosity=2)
