"""What `vantrel-cli --report FOLDER` must leave in FOLDER, checked the same
way for the native program and the Windows one under Wine."""
import csv
import datetime
import io
import json
import os
import time

from read_only_folder import read_only_folder

REQUIRED = {"report.txt", "report.json", "cpu.total.csv", "mem.pressure.csv", "insights.md"}


def utc(text):
    return datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%S.%fZ").replace(tzinfo=datetime.timezone.utc)


def check_report_folder(test, folder, started, ended, seconds):
    """`started` and `ended` (UTC datetimes) bracket the program's run."""
    names = set(os.listdir(folder))
    test.assertLessEqual(REQUIRED, names)
    test.assertFalse([name for name in names if name.startswith(".")], "no temporary file is left behind")
    with open(os.path.join(folder, "report.txt"), encoding="utf-8") as text:
        test.assertTrue(text.read().startswith("Vantrel report "))
    with open(os.path.join(folder, "report.json"), encoding="utf-8") as report:
        test.assertIsInstance(json.load(report)["cpu"]["utilization"], (int, float))
    with open(os.path.join(folder, "insights.md"), encoding="utf-8") as insights:
        test.assertTrue(insights.read().startswith("# Vantrel insights\n"))

    with open(os.path.join(folder, "cpu.total.csv"), "rb") as data:
        raw = data.read()
    test.assertIn(b"\r\n", raw)
    rows = list(csv.reader(io.StringIO(raw.decode("utf-8"), newline="")))
    test.assertEqual(rows[0], ["time_utc", "cpu.total", "top1", "top1_share", "top2", "top2_share", "top3",
                               "top3_share"])
    times = [utc(row[0]) for row in rows[1:]]
    test.assertGreaterEqual(len(times), seconds, "several samples a second over the run")
    test.assertEqual(times, sorted(times))
    slack = datetime.timedelta(seconds=2)
    test.assertGreaterEqual(times[0], started - slack)
    test.assertLessEqual(times[-1], ended + slack)
    # Under a loaded Wine a pass can stall for seconds, so the rows need not
    # reach both ends; a run cut to its first or last moment still fails.
    test.assertGreaterEqual(times[-1] - times[0], datetime.timedelta(seconds=seconds / 4), "the whole run")
    for row in rows[1:]:
        test.assertEqual(len(row), 8, row)
        test.assertTrue(0 <= float(row[1]) <= 100, row)
    test.assertTrue(any(row[2] for row in rows[1:]), "the processes behind the CPU are named")


def check_unwritable_folder(test, result, folder_text, seconds_taken):
    test.assertEqual(result.returncode, 1, result.stderr)
    test.assertLess(seconds_taken, 20, "refused at once, not after the run")
    err = result.stderr.decode("utf-8", "replace")
    test.assertIn(f"vantrel-cli: Could not save report.txt in {folder_text}: ", err)
    said = [line for line in err.splitlines() if line.startswith("vantrel-cli:")]
    test.assertEqual(len(said), 1, err)
    test.assertTrue(said[0].endswith("."), said[0])


class ReportFolderCases:
    """The --report cases, mixed into a TestCase that says how the program is
    run (`run(*arguments)`), where it may write (`workdir`) and how it names a
    path of this machine (`shown(path)`)."""

    def test_the_report_folder_and_its_files(self):
        folder = os.path.join(self.workdir, "ticket 4711")
        started = datetime.datetime.now(datetime.timezone.utc)
        result = self.run_cli("--report", self.shown(folder), "--seconds", "4")
        ended = datetime.datetime.now(datetime.timezone.utc)
        self.assertEqual(result.returncode, 0, result.stderr)
        wrote = [line for line in result.stdout.decode("utf-8").splitlines() if line.startswith("wrote ")]
        self.assertIn(f"wrote {self.shown(os.path.join(folder, 'cpu.total.csv'))}", wrote)
        check_report_folder(self, folder, started, ended, 4)

    def test_a_folder_that_cannot_be_written(self):
        # Permission bits do not stop root, under which the tests also run:
        # a file stands where the folder would be made.
        blocker = os.path.join(self.workdir, "a file")
        with open(blocker, "w") as taken:
            taken.write("in the way")
        folder = self.shown(os.path.join(blocker, "report"))
        result, seconds_taken = self.timed_report(folder)
        check_unwritable_folder(self, result, folder, seconds_taken)
        self.assertFalse(os.path.isdir(blocker))

    def test_a_folder_that_refuses_new_files(self):
        folder = os.path.join(self.workdir, "read-only")
        with read_only_folder(folder) as refused:
            if not refused:
                self.skipTest("this machine does not let the test make a read-only folder")
            result, seconds_taken = self.timed_report(self.shown(folder))
            check_unwritable_folder(self, result, self.shown(folder), seconds_taken)
            self.assertEqual(os.listdir(folder), [])

    def timed_report(self, folder):
        """A run far longer than a refusal takes, and how long it took."""
        started = time.monotonic()
        result = self.run_cli("--report", folder, "--seconds", "60")
        return result, time.monotonic() - started
