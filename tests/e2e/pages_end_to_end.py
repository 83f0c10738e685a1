#!/usr/bin/env python3
"""The Summary, Insights, System and Search pages, end to end: the real
vantrel.exe under Wine, driven with xdotool and read back from screenshots.

Usage: pages_end_to_end.py VANTREL_EXE WINEPREFIX SCREENSHOT_DIR
"""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_driver import Panel, VantrelWindow, VirtualDisplay, tab_centre, wait_until  # noqa: E402

EXE, PREFIX, SHOTS = sys.argv[1], sys.argv[2], sys.argv[3]

GREEN = {"background": "0A140A", "panel": "102410", "highlight": "1A3D1A"}

# Every page but Performance starts its content at x 170; the Performance
# sub-view buttons sit at 176..354, 68 high on a pitch of 74.
CONTENT_LEFT = 170
SUB_VIEW_LEFT = 176
SUB_VIEW_PITCH = 74


def config_text(reduced_motion):
    return f"theme=green-phosphor\nreducedMotion={'true' if reduced_motion else 'false'}\n"


def tab_probe(index):
    """Inside navigation tab `index`, clear of its label and outline."""
    return 150, tab_centre(index)[1]


class SummaryGrid:
    """The Summary cards of a client area `width` wide: a quarter of the
    content each (less the gaps), 110 high on a pitch of 122."""

    def __init__(self, width):
        self.card_width = max((width - CONTENT_LEFT - 50) * 0.25, 160)

    def card(self, k):
        left = CONTENT_LEFT + 10 + (k % 4) * (self.card_width + 10)
        top = 10 + (k // 4) * 122
        return left, top

    def probe(self, k):
        """Inside card k, left of its sparkline and its bottom line: panel colour."""
        left, top = self.card(k)
        return int(left + 4), top + 100

    def centre(self, k):
        left, top = self.card(k)
        return int(left + self.card_width / 2), top + 30


def sub_view_probe(k):
    """Inside sub-view button k, clear of its label, value and sparkline."""
    return SUB_VIEW_LEFT + 3, 6 + SUB_VIEW_PITCH * k + 40


def letters(text):
    return re.sub(r"[^a-z]", "", text.lower())


class PagesEndToEnd(unittest.TestCase):
    def window(self, name, reduced_motion=False):
        return VantrelWindow(EXE, PREFIX, config=config_text(reduced_motion), shots_dir=os.path.join(SHOTS, name),
                             name=name)

    def test_search_hit_opens_the_spooler_panel(self):
        with self.window("search-spooler") as app:
            app.wait_status(r"snapshot #\d+", timeout=60)
            app.key("ctrl+f")
            app.wait_pixel(*tab_probe(8), GREEN["highlight"])
            app.type("spool")
            # The spooler service sorts before a spoolsv.exe process: the first
            # row names it once the search has run over a snapshot with services.
            wait_until(lambda: "spooler" in letters(app.read_text(180, 50, 300, 20)), 60, what="the Spooler hit")
            app.screenshot("search-spool")
            app.click(400, 60)
            app.wait_pixel(*tab_probe(3), GREEN["highlight"])  # the Services tab
            # The detail panel is centred; its heading starts 16, 14 inside.
            panel = Panel(*app.client_size())
            title = (panel.text_left, panel.top + 13, 540, 26)
            wait_until(lambda: "servicespooler" in letters(app.read_text(*title)), 30, what="the Spooler panel")
            app.screenshot("services-spooler-panel")
            self.assertEqual(app.close()[0], 0)

    def test_summary_cards_and_calm_excerpt(self):
        # Reduced motion: ten frames a second, so the program's own drawing
        # does not make the machine look busy to its insight rules.
        with self.window("summary", reduced_motion=True) as app:
            processes = int(app.wait_status(r"(\d+) processes", timeout=60).group(1))
            grid = SummaryGrid(app.client_size()[0])
            shot = app.screenshot("summary-cards")
            for k in range(8):
                self.assertEqual(app.pixel(*grid.probe(k), shot), GREEN["panel"], f"card {k}")
            # Left of the grid and between two cards' titles lies the window's background.
            self.assertEqual(app.pixel(CONTENT_LEFT + 5, 15, shot), GREEN["background"])
            self.assertEqual(app.pixel(int(grid.card(1)[0]) - 5, 15, shot), GREEN["background"])
            self.assertEqual(letters(app.read_text(186, 13, 100, 18, shot))[:3], "cpu")
            # The calm line follows the process rows. Start-up itself can raise
            # a launch insight for two minutes while the machine is busy, so
            # give it that long to pass.
            calm_top = 272 + 20 * min(8, processes) + 34
            busiest = [0.0]

            def calm():
                busiest[0] = max(busiest[0], os.getloadavg()[0])
                return "noactiveinsights" in letters(app.read_text(180, calm_top, 520, 20))

            try:
                wait_until(calm, 150, 2, what="no active insights - the system looks calm")
            except AssertionError:
                shot = app.screenshot("summary-not-calm")
                first = app.read_text(180, calm_top, 900, 20, shot)
                if busiest[0] > os.cpu_count():
                    # The rules report what they measure: on a loaded host they
                    # rightly find something, and the calm line cannot show.
                    self.skipTest(f"host not idle (load {busiest[0]:.1f} on {os.cpu_count()} processors): {first!r}")
                raise
            app.screenshot("summary-calm")

    def test_a_card_opens_its_performance_sub_view(self):
        with self.window("summary-cards") as app:
            app.wait_status(r"snapshot #\d+", timeout=60)
            grid = SummaryGrid(app.client_size()[0])
            for card, sub_view in ((1, 1), (3, 4), (7, 3)):
                app.key("1")
                app.wait_pixel(*tab_probe(0), GREEN["highlight"])
                app.click(*grid.centre(card))
                app.wait_pixel(*tab_probe(1), GREEN["highlight"])  # the Performance tab
                app.wait_pixel(*sub_view_probe(sub_view), GREEN["highlight"])
                shot = app.screenshot(f"card-{card}-opens-sub-view-{sub_view}")
                others = [app.pixel(*sub_view_probe(k), shot) for k in range(8) if k != sub_view]
                self.assertEqual(set(others), {GREEN["panel"]}, f"only sub-view {sub_view} is selected")

    def test_insights_and_system_pages(self):
        with self.window("insights-system") as app:
            app.wait_status(r"snapshot #\d+", timeout=60)
            app.key("7")
            app.wait_pixel(*tab_probe(6), GREEN["highlight"])
            wait_until(lambda: "systeminsights" in letters(app.read_text(180, 10, 620, 20)), 10,
                       what="the insights header")
            app.screenshot("insights")
            app.key("8")
            app.wait_pixel(*tab_probe(7), GREEN["highlight"])
            shot = app.screenshot("system")
            self.assertIn("system", letters(app.read_text(186, 10, 200, 22, shot)))
            self.assertIn("computer", letters(app.read_text(186, 36, 500, 20, shot)))
            self.assertIn("windows", letters(app.read_text(186, 56, 600, 20, shot)))
            self.assertIn("uptime", letters(app.read_text(186, 76, 400, 20, shot)))


if __name__ == "__main__":
    with VirtualDisplay():
        unittest.main(argv=sys.argv[:1], verbosity=2)
