#!/usr/bin/env python3
"""The Linux window, end to end: the real `vantrel` under Xvfb, driven with
xdotool and read back from screenshots, its standard error and its
configuration file, with a child process of the test's own to find and end
and units of the service manager's stand-in, on a private bus: one to start,
one running in a control-group tree the test writes.

Usage: native_window_end_to_end.py VANTREL SYSTEMD_STAND_IN SCREENSHOT_DIR
"""
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cgroup_tree import GroupTree, LimitedGroup  # noqa: E402
from native_window_driver import NativeVantrelWindow  # noqa: E402
from window_driver import Panel, VirtualDisplay, plain, tab_centre, wait_until  # noqa: E402

EXE, STAND_IN, SHOTS = sys.argv[1], sys.argv[2], sys.argv[3]

GREEN = {"panel": "102410", "highlight": "1A3D1A"}
AMBER_BACKGROUND = "140D05"
CHILD_NAME = "aaa-vtl-child"  # sorts first by name; fits the kernel's 15-character command name
CONTROLLED_NAME = "aaa-vtl-ctl"
TABLE_TOP = 60
NAME_HEADER = (200, 50)
ROW = 20
LIST_LEFT, LIST_TOP = 180, 10


def proc_stat(pid):
    """The state letter and the nice value of /proc/PID/stat."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return fields[0], int(fields[16])


def tab_probe(index):
    """Inside a tab but clear of its label and outline."""
    return 150, tab_centre(index)[1]


class NativeWindowEndToEnd(unittest.TestCase):
    def window(self, name):
        return NativeVantrelWindow(EXE, config="theme=green-phosphor\nreducedMotion=false\n",
                                   shots_dir=os.path.join(SHOTS, name), name=name)

    def open_page(self, app, number):
        app.key(str(number))
        app.wait_pixel(*tab_probe(number - 1), GREEN["highlight"])

    def test_size_tabs_theme_and_close(self):
        with self.window("native-window-basics") as app:
            app.wait_status(r"snapshot #\d+", timeout=60)
            self.assertEqual(app.client_size(), (1180, 760))
            icon = subprocess.run(["xprop", "-id", app.window, "_NET_WM_ICON"], capture_output=True, text=True,
                                  timeout=10).stdout
            self.assertIn("Icon (48 x 48)", icon, "the window carries the program's icon")
            self.assertRegex(app.stderr_lines()[0],
                             r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ INFO app: Vantrel 0\.1\.0 starting \(GTK window\)$")

            # 9 last: digits typed on the Search page are text.
            for page in range(9):
                self.open_page(app, page + 1)
                shot = app.screenshot(f"page-{page + 1}")
                others = [app.pixel(*tab_probe(other), shot) for other in range(9) if other != page]
                self.assertEqual(set(others), {GREEN["panel"]}, f"only tab {page} is highlighted")

            app.key("ctrl+t")
            app.wait_pixel(1100, 600, AMBER_BACKGROUND)
            app.screenshot("amber")
            with open(app.path("vantrel.cfg")) as saved:
                self.assertIn("theme=amber\n", saved.read())

            exit_code, seconds = app.close()
            self.assertEqual(exit_code, 0)
            self.assertLess(seconds, 5.0)

    def test_a_child_is_listed_found_and_terminated(self):
        folder = tempfile.mkdtemp(prefix="vtl-child-")
        child_exe = os.path.join(folder, CHILD_NAME)
        shutil.copy(shutil.which("sleep"), child_exe)
        child = subprocess.Popen([child_exe, "600"], stdin=subprocess.DEVNULL)
        try:
            with self.window("native-window-child") as app:
                app.wait_status(r"snapshot #\d+", timeout=60)
                panel = Panel(*app.client_size())

                # Processes, by name: the child's row comes first.
                self.open_page(app, 3)
                app.click(*NAME_HEADER)
                wait_until(lambda: plain(CHILD_NAME) in plain(app.read_text(184, TABLE_TOP, 290, ROW)), 60, 0.5,
                           "the child on the first row")
                app.screenshot("processes-by-name")

                # Search: the first hit opens the child's panel on Processes.
                app.key("ctrl+f")
                app.wait_pixel(*tab_probe(8), GREEN["highlight"])
                app.type(CHILD_NAME)
                wait_until(lambda: plain(CHILD_NAME) in plain(app.read_text(180, 50, 300, 20)), 60, 0.5,
                           "the child's hit")
                app.screenshot("search-hit")
                app.click(400, 60)
                app.wait_pixel(*tab_probe(2), GREEN["highlight"])
                title = lambda: plain(app.read_text(panel.text_left, panel.top + 12, 540, 30))  # noqa: E731
                wait_until(lambda: plain(CHILD_NAME) in title(), 30, 0.5, "the child's panel")
                self.assertIn(f"pid {child.pid}", title())
                app.screenshot("child-panel")

                # Terminate, confirmed: the child ends and its row goes.
                app.click(*panel.button(0))
                wait_until(lambda: plain(f"End {CHILD_NAME} (") in plain(
                    app.read_text(panel.dialog_left + 14, panel.dialog_top + 12, 412, 24)), 30, 0.5, "the question")
                app.screenshot("terminate-question")
                app.click(*panel.confirm)
                wait_until(lambda: child.poll() is not None, 30, 0.2, "the child to end")
                self.assertEqual(child.returncode, -15, "ended by SIGTERM")
                ended = [line for line in app.stderr_lines() if re.search(r"INFO processes: Process \d+ terminated", line)]
                self.assertEqual(ended, [l for l in ended if f"Process {child.pid} terminated" in l])
                self.assertEqual(len(ended), 1)
                app.key("Escape")
                wait_until(lambda: plain(CHILD_NAME) not in plain(app.read_text(184, TABLE_TOP, 290, ROW)), 30, 0.5,
                           "the child's row to go")
                app.screenshot("child-gone")
                self.assertEqual(app.close()[0], 0)
        finally:
            if child.poll() is None:
                child.kill()
                child.wait(timeout=30)
            shutil.rmtree(folder, ignore_errors=True)

    def test_a_port_is_found_and_its_panel_lists_it(self):
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as listener:
            listener.bind(("127.0.0.1", 0))
            listener.listen()
            port = listener.getsockname()[1]
            with self.window("native-window-port") as app:
                app.wait_status(r"snapshot #\d+", timeout=60)
                panel = Panel(*app.client_size())
                app.key("ctrl+f")
                app.wait_pixel(*tab_probe(8), GREEN["highlight"])
                app.type(f":{port}")
                wait_until(lambda: "python" in plain(app.read_text(180, 50, 300, 20)), 60, 0.5, "this test's hit")
                app.screenshot("port-hit")
                app.click(400, 60)
                title = lambda: plain(app.read_text(panel.text_left, panel.top + 12, 540, 30))  # noqa: E731
                wait_until(lambda: f"pid {os.getpid()}" in title(), 30, 0.5, "this test's panel")
                wanted = plain(f"listening 127.0.0.1:{port}")
                lines = lambda: [plain(app.read_text(panel.text_left, panel.top + 44 + 20 * i, 580, 22))  # noqa: E731
                                 for i in range(14)]
                wait_until(lambda: any(wanted in line for line in lines()), 30, 1.0, "the listening line")
                app.screenshot("port-panel")
                self.assertEqual(app.close()[0], 0)

    def test_a_child_is_suspended_resumed_and_lowered_but_not_raised(self):
        folder = tempfile.mkdtemp(prefix="vtl-controls-")
        child_exe = os.path.join(folder, CONTROLLED_NAME)
        shutil.copy(shutil.which("sleep"), child_exe)
        # Both without CAP_SYS_NICE, as a user's session runs them, even when
        # the test runs as root: a priority may be lowered but not raised. (The
        # kernel lets a program change the nice value only of processes with
        # no capability it lacks itself.)
        unprivileged = ["setpriv", "--inh-caps=-sys_nice", "--bounding-set=-sys_nice"]
        child = subprocess.Popen(unprivileged + [child_exe, "600"], stdin=subprocess.DEVNULL)
        try:
            app = self.window("native-window-controls")
            app.command = lambda: unprivileged + [app.exe]
            with app:
                app.wait_status(r"snapshot #\d+", timeout=60)
                panel = Panel(*app.client_size())
                self.open_page(app, 3)
                app.click(*NAME_HEADER)
                name_cell = lambda: plain(app.read_text(184, TABLE_TOP, 290, ROW))  # noqa: E731
                wait_until(lambda: plain(CONTROLLED_NAME) in name_cell(), 60, 0.5, "the child on the first row")
                app.click(400, TABLE_TOP + ROW // 2)
                title = lambda: plain(app.read_text(panel.text_left, panel.top + 12, 540, 30))  # noqa: E731
                wait_until(lambda: plain(CONTROLLED_NAME) in title(), 30, 0.5, "the child's panel")
                app.screenshot("controls-panel")
                message = lambda: plain(app.read_text(panel.text_left, panel.message_top(3), 560, 26))  # noqa: E731

                def panel_lines():
                    """The panel's lines below its title, each read alone."""
                    shot = app.screenshot("panel-lines", keep=False)
                    return [plain(app.read_text(panel.text_left, panel.top + 44 + 20 * line, 560, 22, shot))
                            for line in range(12)]

                def ask(button, question):
                    app.click(*button)
                    wait_until(lambda: plain(question) in plain(
                        app.read_text(panel.dialog_left + 14, panel.dialog_top + 12, 412, 24)), 30, 0.5, question)
                    app.click(*panel.confirm)

                ask(panel.button(0, row=1), f"Suspend {CONTROLLED_NAME} (")
                wait_until(lambda: proc_stat(child.pid)[0] == "T", 30, 0.2, "the child to stop")
                wait_until(lambda: "suspended" in message(), 30, 0.3, "the message Process ... suspended")
                app.screenshot("controls-suspended-message")
                wait_until(lambda: "state suspended" in panel_lines(), 30, 0.5, "the panel's State: Suspended")
                app.screenshot("controls-suspended")
                app.key("Escape")
                wait_until(lambda: "suspended" in name_cell(), 30, 0.5, "the row reading Suspended")
                app.screenshot("controls-row-suspended")

                app.click(400, TABLE_TOP + ROW // 2)
                wait_until(lambda: plain(CONTROLLED_NAME) in title(), 30, 0.5, "the child's panel again")
                ask(panel.button(0, row=1), f"Resume {CONTROLLED_NAME} (")
                wait_until(lambda: proc_stat(child.pid)[0] != "T", 30, 0.2, "the child to run again")

                ask(panel.priority_button("Below normal"), f"Give {CONTROLLED_NAME} (")
                wait_until(lambda: "priority set to below normal" in message(), 30, 0.3, "the priority message")
                self.assertEqual(proc_stat(child.pid)[1], 10, "nice 10")
                wait_until(lambda: "priority below normal nice 10" in panel_lines(), 30, 0.5, "Priority: Below normal")

                ask(panel.priority_button("Normal"), f"Give {CONTROLLED_NAME} (")
                wait_until(lambda: "raising priority needs administrator rights" in message(), 30, 0.3,
                           "the refusal to raise")
                self.assertEqual(proc_stat(child.pid)[1], 10, "the priority stays lowered")
                app.screenshot("controls-raise-refused")

                # The processor chooser opens in place of the rows of buttons
                # and Cancel closes it again.
                app.click(panel.text_left + 112 + 65, panel.bottom - 34 - Panel.ROW_STEP)  # Processors...
                bottom_row = (panel.text_left, panel.bottom - 48, 260, 28)
                wait_until(lambda: plain(app.read_text(*bottom_row)).startswith("all"), 30, 0.5, "the chooser")
                app.screenshot("controls-processor-chooser")
                app.click(panel.text_left + 164 + 40, panel.bottom - 34)  # Cancel
                wait_until(lambda: plain(app.read_text(*bottom_row)).startswith("terminate"), 30, 0.5,
                           "the panel's buttons again")
                done = "".join(line for line in app.stderr_lines() if "by user action" in line)
                for what in ("suspended", "resumed", "priority set to Below normal"):
                    self.assertIn(f"INFO processes: Process {child.pid} {what} by user action", done)
                self.assertEqual(app.close()[0], 0)
        finally:
            child.kill()
            child.wait(timeout=30)
            shutil.rmtree(folder, ignore_errors=True)

    def test_the_services_cpu_and_the_limits_from_the_control_groups(self):
        stand_in = subprocess.Popen([STAND_IN, "--running"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        tree = GroupTree()
        try:
            address = stand_in.stdout.readline().strip()
            self.assertTrue(address, "the stand-in's bus address")
            app = self.window("native-window-cgroups")
            app.env["DBUS_SYSTEM_BUS_ADDRESS"] = address
            app.env["VTL_CGROUP_ROOT"] = tree.root
            with app:
                app.wait_status(r"2 services", timeout=60)
                self.open_page(app, 4)
                # The busy unit's row comes first; its CPU cell starts at 0.62 of the table's width.
                cpu_cell = (796, LIST_TOP + ROW, 130, ROW)
                wait_until(lambda: re.search(r"\b[3-6]\d\.\d\b", app.read_text(*cpu_cell)), 30, 0.5,
                           "about half a processor in the busy unit's CPU cell")
                app.screenshot("services-cpu")
                self.expect_cpu_limit(app, "1 5 cores allowed", "system-limits")
        finally:
            tree.close()
            # Read to its end: the calls it prints as it stops could fill the pipe.
            stand_in.communicate(timeout=30)

    @unittest.skipUnless(LimitedGroup.permitted(), "no control group this test may make")
    def test_the_limits_of_a_real_group_on_the_system_page(self):
        group = LimitedGroup()
        try:
            app = self.window("native-window-real-group")
            app.command = lambda: group.command(EXE)
            with app:
                app.wait_status(r"snapshot #\d+", timeout=60)
                self.expect_cpu_limit(app, "0 5 cores allowed", "system-real-group")
        finally:
            group.close()

    def expect_cpu_limit(self, app, text, shot_name):
        """Opens the System page and waits for the LIMITS section's first line to
        read `text`. The line is under SYSTEM (3 lines), HARDWARE (3 lines, the
        memory and any graphics adapters) and the LIMITS heading: from 228 down,
        a line of 20 further per adapter."""
        self.open_page(app, 8)

        def reads():
            shot = app.screenshot("system-probe", keep=False)
            return any(text in plain(app.read_text(186, top, 600, ROW, shot)) for top in range(228, 348, ROW))
        wait_until(reads, 30, 0.5, f"'{text}' on the System page")
        app.screenshot(shot_name)

    def test_a_service_is_started_from_its_panel(self):
        stand_in = subprocess.Popen([STAND_IN], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        try:
            address = stand_in.stdout.readline().strip()
            self.assertTrue(address, "the stand-in's bus address")
            app = self.window("native-window-service")
            app.env["DBUS_SYSTEM_BUS_ADDRESS"] = address
            with app:
                app.wait_status(r"1 services", timeout=60)
                panel = Panel(*app.client_size())
                self.open_page(app, 4)
                # The Services table's first row, under its header.
                row = (LIST_LEFT, LIST_TOP + ROW, 560, ROW)
                wait_until(lambda: "vtl demo service" in plain(app.read_text(*row)), 30, 0.5, "the unit's row")
                app.click(600, LIST_TOP + ROW + ROW // 2)
                wait_until(lambda: "vtl demo" in plain(app.read_text(panel.text_left, panel.top + 12, 540, 30)), 30,
                           0.5, "the unit's panel")
                app.screenshot("service-panel")

                app.click(*panel.button(0))  # Start: the only button of a stopped unit
                wait_until(lambda: "start" in plain(
                    app.read_text(panel.dialog_left + 14, panel.dialog_top + 12, 412, 24)), 30, 0.5, "the question")
                app.click(*panel.confirm)
                wait_until(lambda: "service started" in plain(app.read_text(panel.text_left, panel.bottom - 76, 560, 26)),
                           30, 0.3, "Service started")
                app.screenshot("service-started")
                self.assertEqual(app.close()[0], 0)
            calls, _ = stand_in.communicate(timeout=30)
            self.assertIn("StartUnit vtl-demo.service", calls.splitlines())
        finally:
            if stand_in.poll() is None:
                stand_in.kill()
                stand_in.wait(timeout=30)


if __name__ == "__main__":
    with VirtualDisplay():
        unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
