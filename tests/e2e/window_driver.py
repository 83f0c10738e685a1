"""Drives the real vantrel.exe under Wine and an X display, as a person would:
keys, clicks and the wheel through xdotool, screenshots of the window through
ImageMagick, and what the program wrote (standard error, files) read back.

The tests that use it run inside scripts/wine-session.sh, which provides the
display and the prefix's services; without a display the driver starts its own
Xvfb on a free display number and stops it by its process id.

Every wait polls an observable condition with a deadline; frames under Wine's
software rendering can take a while on a busy machine, so nothing relies on a
fixed sleep alone.
"""
import os
import re
import shutil
import subprocess
import tempfile
import time

# The pages in the rail's order, as keys 1 to 9 open them.
PAGES = ["summary", "performance", "processes", "services", "startup", "users", "insights", "system", "search"]

# Navigation-rail geometry in client pixels; it does not depend on the window size.
RAIL_TAB_PITCH = 30
RAIL_TAB_TOP = 10
RAIL_TAB_HEIGHT = 26


# List pages (Services, Startup, Users): rows of 20 from the content's top-left;
# the Services table's rows start under its header row.
LIST_LEFT, LIST_TOP = 180, 10
LIST_ROW = 20
SERVICES_TOP = LIST_TOP + LIST_ROW


def tab_centre(index):
    """Client coordinates of the middle of navigation tab `index` (0 = Summary)."""
    return 85, RAIL_TAB_TOP + RAIL_TAB_PITCH * index + RAIL_TAB_HEIGHT // 2


def _run(*command, check=True, timeout=30):
    return subprocess.run(command, check=check, timeout=timeout, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def plain(text):
    """Letters and digits only: OCR reads quotes and brackets loosely."""
    return re.sub(r"[^a-z0-9]+", " ", text.lower()).strip()


class Panel:
    """The detail panel and the confirmation dialog, centred in the client."""

    WIDTH, HEIGHT = 620, 460
    ROW_STEP = 36  # from one row of buttons to the one above
    # A process panel's priority classes, left to right: (offset, width).
    PRIORITY_BUTTONS = {"Low": (0, 56), "Below normal": (64, 110), "Normal": (182, 70), "Above normal": (260, 110),
                        "High": (378, 56), "Realtime": (442, 86)}

    def __init__(self, width, height):
        self.left, self.top = (width - self.WIDTH) // 2, (height - self.HEIGHT) // 2
        self.right, self.bottom = self.left + self.WIDTH, self.top + self.HEIGHT
        self.text_left = self.left + 16
        self.dialog_left, self.dialog_top = (width - 440) // 2, (height - 150) // 2
        self.confirm = (self.dialog_left + 100, self.dialog_top + 150 - 34)

    def button(self, index, row=0):
        """Centre of the action button in position `index` (x, x+122, ...) of
        the bottom row, or of the row `row` rows above it."""
        return self.text_left + 122 * index + 40, self.bottom - 34 - self.ROW_STEP * row

    def message_top(self, rows=1):
        """Top of the line for an action's result, above `rows` rows of buttons
        (a process panel has three)."""
        return self.bottom - 48 - self.ROW_STEP * (rows - 1) - 28

    def priority_button(self, name):
        """Centre of a process panel's button for the priority class `name`."""
        offset, width = self.PRIORITY_BUTTONS[name]
        return self.text_left + offset + width // 2, self.bottom - 34 - 2 * self.ROW_STEP


class Timeout(AssertionError):
    pass


def clipboard_text():
    """What the display's clipboard holds as text, or "" while nobody offers any."""
    result = _run("xclip", "-o", "-selection", "clipboard", check=False, timeout=10)
    return result.stdout if result.returncode == 0 else ""


def wait_until(condition, timeout, interval=0.25, what="condition"):
    """Polls `condition` until it returns something true; returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class VirtualDisplay:
    """An Xvfb of our own, used only when no display is given."""

    def __init__(self):
        self.process = None
        self.previous = os.environ.get("DISPLAY")

    def __enter__(self):
        if self.previous:
            return self
        number = next(n for n in range(90, 200) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
        self.process = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "2560x1600x24", "-nolisten", "tcp"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.environ["DISPLAY"] = f":{number}"
        wait_until(lambda: os.path.exists(f"/tmp/.X11-unix/X{number}"), 10, what="Xvfb")
        return self

    def __exit__(self, *_):
        if self.process:
            self.process.terminate()
            self.process.wait(timeout=10)
            del os.environ["DISPLAY"]


class VantrelWindow:
    """One run of vantrel.exe in a working directory of its own.

    Use as a context manager; leaving it ends the program by its process id if
    the test did not close it.
    """

    def __init__(self, exe, prefix, config=None, shots_dir=None, name="vantrel"):
        self.exe = os.path.abspath(exe)
        self.env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
        self.workdir = tempfile.mkdtemp(prefix=f"{name}-")
        self.shots_dir = shots_dir or self.workdir
        os.makedirs(self.shots_dir, exist_ok=True)
        self.config = config
        self.process = None
        self.window = None
        self.exit_code = None
        # Pixels per DIP: 1.5 when the prefix runs at 144 DPI.
        self.scale = 1.0

    # --- life cycle -------------------------------------------------------

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *_):
        self.kill()
        shutil.rmtree(self.workdir, ignore_errors=True)

    def start(self, window_timeout=90):
        if self.config is not None:
            with open(self.path("vantrel.cfg"), "w") as config:
                config.write(self.config)
        self._stdout = open(self.path("stdout.txt"), "wb")
        self._stderr = open(self.path("stderr.txt"), "wb")
        self.started = time.monotonic()
        self.process = subprocess.Popen(self.command(), cwd=self.workdir, env=self.env,
                                        stdin=subprocess.DEVNULL, stdout=self._stdout, stderr=self._stderr)
        self.window = wait_until(self._find_window, window_timeout, 0.5, "the Vantrel window")
        return self

    def command(self):
        return ["wine", self.exe]

    def _find_window(self):
        if self.process.poll() is not None:
            raise AssertionError(f"{self.exe} ended with {self.process.returncode} before its window appeared")
        found = _run("xdotool", "search", "--onlyvisible", "--name", "^Vantrel$", check=False).stdout.split()
        return found[0] if found else None

    def close(self, timeout=15):
        """Alt+F4, the normal way to close a window; returns (exit code, seconds to exit)."""
        asked = time.monotonic()
        self.key("alt+F4")
        self.exit_code = self.process.wait(timeout=timeout)
        return self.exit_code, time.monotonic() - asked

    def kill(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=30)
        for stream in ("_stdout", "_stderr"):
            if hasattr(self, stream):
                getattr(self, stream).close()

    def path(self, name):
        return os.path.join(self.workdir, name)

    def stderr_lines(self):
        with open(self.path("stderr.txt"), "rb") as err:
            return err.read().decode("utf-8", "replace").splitlines()

    # --- input ------------------------------------------------------------

    def focus(self):
        _run("xdotool", "windowfocus", "--sync", self.window, check=False)

    def key(self, *keys):
        self.focus()
        _run("xdotool", "key", "--delay", "60", *keys)

    def type(self, text):
        self.focus()
        _run("xdotool", "type", "--delay", "60", text)

    def move(self, x, y):
        _run("xdotool", "mousemove", "--window", self.window, str(x), str(y))

    def click(self, x, y):
        self.focus()
        _run("xdotool", "mousemove", "--window", self.window, str(x), str(y), "click", "1")

    def wheel(self, x, y, notches):
        """Positive notches turn the wheel away from the user (zoom in, scroll up)."""
        button = "4" if notches > 0 else "5"
        _run("xdotool", "mousemove", "--window", self.window, str(x), str(y),
             "click", "--repeat", str(abs(notches)), "--delay", "60", button)

    def resize_by_keyboard(self, dx, dy):
        """Resizes through the system menu's Size command, as a keyboard user
        would: an arrow key picks the right edge (then the bottom one) and the
        pointer drags it by `dx` (then `dy`) pixels, so the window's own size
        limits apply."""
        for edge, x, y in (("Right", dx, 0), ("Down", 0, dy)):
            before = self.client_size()
            self.key("alt+space")
            time.sleep(1)
            self.key("s")
            time.sleep(1)
            _run("xdotool", "key", edge)
            time.sleep(1)
            _run("xdotool", "mousemove_relative", "--", str(x), str(y))
            time.sleep(1)
            _run("xdotool", "key", "Return")
            wait_until(lambda: self.client_size() != before, 20, 0.3, f"the {edge.lower()} edge to move")

    # --- what the window shows ---------------------------------------------

    def screenshot(self, name, keep=True):
        """The client area as a PNG, kept under the shots folder for review or
        (keep=False) a scratch file of the run; returns its path."""
        folder = self.shots_dir if keep else self.workdir
        target = os.path.join(folder, name if name.endswith(".png") else name + ".png")
        _run("import", "-window", self.window, target)
        return target

    def pixel(self, x, y, shot=None):
        """Upper-case RRGGBB of one client pixel, from `shot` or a fresh screenshot."""
        shot = shot or self.screenshot("pixel-probe", keep=False)
        return _run("convert", shot, "-format", f"%[hex:p{{{x},{y}}}]", "info:").stdout.strip()[:6].upper()

    def wait_pixel(self, x, y, colour, timeout=20):
        colour = colour.upper()
        return wait_until(lambda: self.pixel(x, y) == colour, timeout, 0.3, f"pixel ({x},{y}) to be {colour}")

    def read_text(self, left, top, width, height, shot=None, block=False):
        """Text in a region of the window, read by OCR (scaled up, as tesseract likes): one line,
        or with `block` every line of it."""
        shot = shot or self.screenshot("ocr-probe", keep=False)
        crop = self.path("ocr-crop.png")
        _run("convert", shot, "-crop", f"{width}x{height}+{left}+{top}", "+repage", "-colorspace", "Gray",
             "-negate", "-resize", "300%", crop)
        return _run("tesseract", crop, "-", "--psm", "6" if block else "7", check=False).stdout.strip()

    def region_pixels(self, left, top, width, height, shot=None):
        """Rows of RRGGBB strings of a client region."""
        shot = shot or self.screenshot("region-probe", keep=False)
        data = subprocess.run(["convert", shot, "-crop", f"{width}x{height}+{left}+{top}", "+repage", "-depth", "8",
                               "rgb:-"], check=True, timeout=30, stdout=subprocess.PIPE).stdout
        pixels = [data[i:i + 3].hex().upper() for i in range(0, len(data), 3)]
        return [pixels[row * width:(row + 1) * width] for row in range(height)]

    def ink_height(self, left, top, width, height, background, shot=None):
        """Rows from the first to the last that hold anything but `background`:
        the height of the text drawn in the region."""
        rows = [i for i, row in enumerate(self.region_pixels(left, top, width, height, shot))
                if any(pixel != background for pixel in row)]
        return rows[-1] - rows[0] + 1 if rows else 0

    def list_rows(self, top=LIST_TOP, left=LIST_LEFT, width=560, shot=None):
        """The texts of a list's rows of 20 from `top`, read by OCR down to the first empty one."""
        shot = shot or self.screenshot("rows-probe", keep=False)
        texts = []
        while top + LIST_ROW * (len(texts) + 1) < self.client_size()[1] - 60:
            text = self.read_text(left, top + LIST_ROW * len(texts), width, LIST_ROW, shot)
            if not text:
                break
            texts.append(text)
        return texts

    def status_bar_text(self, shot=None):
        size = self.client_size()
        return self.read_text(0, size[1] - round(24 * self.scale), size[0], round(22 * self.scale), shot)

    def client_size(self):
        geometry = _run("xdotool", "getwindowgeometry", "--shell", self.window).stdout
        values = dict(line.split("=", 1) for line in geometry.split())
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def wait_status(self, pattern, timeout=30):
        """Waits until the status bar's text matches `pattern`; returns the match."""
        regex = re.compile(pattern, re.IGNORECASE)  # OCR may read a capital at the start
        return wait_until(lambda: regex.search(self.status_bar_text()), timeout, 0.5,
                          f"status bar to match {pattern!r}")


def set_prefix_dpi(prefix, dpi):
    """The display scale a DPI-aware program sees in this prefix; None removes the setting."""
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
    key = r"HKCU\Control Panel\Desktop"
    if dpi is None:
        command = ["wine", "reg", "delete", key, "/v", "LogPixels", "/f"]
    else:
        command = ["wine", "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"]
    subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)
