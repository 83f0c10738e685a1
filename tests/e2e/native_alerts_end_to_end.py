#!/usr/bin/env python3
"""Alerts of the Linux window, end to end: the real `vantrel` under Xvfb with a
finding forced through its test hook, and a stand-in of the desktop's
notification server on a private session bus that prints each notification
it is sent. A finding that holds sends one notification, and choosing it
brings up the Insights page; one that flaps sends none.

Usage: native_alerts_end_to_end.py VANTREL NOTIFICATION_SERVER_STAND_IN SCREENSHOT_DIR
"""
import os
import queue
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from native_window_driver import NativeVantrelWindow  # noqa: E402
from window_driver import VirtualDisplay, plain, tab_centre, wait_until  # noqa: E402

EXE, STAND_IN, SHOTS = sys.argv[1], sys.argv[2], sys.argv[3]
INSIGHTS_TAB = 6
GREEN_HIGHLIGHT = "1A3D1A"
# The insights are judged every 5 s: the held finding alerts at its third.
EVALUATION_S = 5


class NotificationServer:
    """The stand-in, its printed notifications collected by a thread."""

    def __enter__(self):
        self.process = subprocess.Popen([STAND_IN], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.address = self.process.stdout.readline().strip()
        self.lines = queue.Queue()
        threading.Thread(target=self._collect, daemon=True).start()
        return self

    def _collect(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))

    def notifications(self, wait_s):
        """Every notification sent within `wait_s` seconds from now."""
        seen, deadline = [], time.monotonic() + wait_s
        while (left := deadline - time.monotonic()) > 0:
            try:
                seen.append(self.lines.get(timeout=left))
            except queue.Empty:
                break
        return seen

    def invoke(self, notification_id):
        self.process.stdin.write(f"invoke {notification_id}\n")
        self.process.stdin.flush()

    def __exit__(self, *_):
        self.process.stdin.close()
        self.process.stdout.close()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait(timeout=30)


class NativeAlertsEndToEnd(unittest.TestCase):
    def window(self, name, server, mode):
        app = NativeVantrelWindow(EXE, config="theme=green-phosphor\nalerts=critical\n",
                                  shots_dir=os.path.join(SHOTS, name), name=name)
        app.env["DBUS_SESSION_BUS_ADDRESS"] = server.address
        app.env["VANTREL_TEST_INSIGHT"] = mode
        return app

    def test_a_held_finding_notifies_once_and_opens_the_insights_page(self):
        with NotificationServer() as server, self.window("native-alert-held", server, "held") as app:
            self.assertTrue(server.address, "the stand-in's bus address")
            app.wait_status(r"snapshot #\d+", timeout=60)
            first = server.notifications(8 * EVALUATION_S)
            self.assertEqual(len(first), 1, first)
            self.assertRegex(first[0], r"^Notify (\d+) Forced test finding\|A finding the test asked for is active$")
            # Held on, it says nothing more.
            self.assertEqual(server.notifications(3 * EVALUATION_S), [])

            self.assertNotEqual(app.pixel(150, tab_centre(INSIGHTS_TAB)[1]).upper(), GREEN_HIGHLIGHT)
            server.invoke(first[0].split()[1])
            app.wait_pixel(150, tab_centre(INSIGHTS_TAB)[1], GREEN_HIGHLIGHT, timeout=20)
            shot = app.screenshot("insights-after-the-notification")
            self.assertIn("forced test finding", plain(app.read_text(180, 36, 700, 24, shot)))
            self.assertEqual(app.close()[0], 0)

    def test_a_flapping_finding_notifies_nothing(self):
        with NotificationServer() as server, self.window("native-alert-flapping", server, "flapping") as app:
            app.wait_status(r"snapshot #\d+", timeout=60)
            self.assertEqual(server.notifications(8 * EVALUATION_S), [])
            app.key(str(INSIGHTS_TAB + 1))
            app.wait_pixel(150, tab_centre(INSIGHTS_TAB)[1], GREEN_HIGHLIGHT, timeout=20)
            wait_until(lambda: "none raised since the start" in plain(app.read_text(180, 36, 900, 400, block=True)), 20, 0.5,
                       "the empty list of recent alerts")
            app.screenshot("insights-flapping")
            self.assertEqual(app.close()[0], 0)


if __name__ == "__main__":
    with VirtualDisplay():
        unittest.main(argv=sys.argv[:1])
