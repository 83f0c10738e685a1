"""Where the Performance page draws in the window's client area, in client
pixels at 96 DPI: the sub-view buttons of its rail and the history panel."""


def sub_view_button(k):
    """The middle of sub-view button k."""
    return 265, 6 + 74 * k + 34


def sub_view_probe(k):
    """A point of button k's own fill, clear of its texts and sparkline."""
    return 179, 6 + 74 * k + 64


class Geometry:
    """Where the Performance page draws in a client area of the given size."""

    def __init__(self, width, height):
        body_bottom = height - 26
        panel_top, panel_right = body_bottom - 246, width - 8
        self.plot = (424, panel_top + 34, panel_right - 12, body_bottom - 8 - 24)  # left, top, right, bottom
        self.heading = (374, 12, width - 10 - 374, 28)  # left, top, width, height
        self.start_label = (424, self.plot[3] + 2, 90, 18)
        self.range_left = [panel_right - 224 + 56 * j for j in range(4)]
        self.range_top = panel_top + 6

    def range_button(self, j):
        return self.range_left[j] + 25, self.range_top + 10

    def range_probe(self, j):
        """Inside range button j, right of and below its label."""
        return self.range_left[j] + 46, self.range_top + 16

    def x_of(self, seconds_ago, span_seconds=600):
        """The plot column of a time `seconds_ago` before the live window's end."""
        left, _, right, _ = self.plot
        return round(right - seconds_ago / span_seconds * (right - left))
