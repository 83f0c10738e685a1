"""Drives the native GTK window, `vantrel` on Linux, with the same keys,
clicks, screenshots and reads as the Wine window's driver (window_driver).

Only two things differ: the program starts directly, and closing asks the
window to close as a window manager would (WM_DELETE_WINDOW), since the bare
Xvfb of a test has no window manager to turn Alt+F4 into that request.
"""
import ctypes
import os
import time

from window_driver import VantrelWindow

CLIENT_MESSAGE = 33


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


def request_close(window):
    """Sends the X window `window` (decimal id) the window manager's close request."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise AssertionError("cannot open the X display")
    try:
        event = _XEvent()
        event.client.type = CLIENT_MESSAGE
        event.client.window = int(window)
        event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
        x11.XFlush(display)
    finally:
        x11.XCloseDisplay(display)


class NativeVantrelWindow(VantrelWindow):
    def __init__(self, exe, config=None, shots_dir=None, name="vantrel"):
        super().__init__(exe, prefix="", config=config, shots_dir=shots_dir, name=name)
        self.env = dict(os.environ)
        self.env.pop("WINEPREFIX", None)

    def command(self):
        return [self.exe]

    def close(self, timeout=15):
        asked = time.monotonic()
        request_close(self.window)
        self.exit_code = self.process.wait(timeout=timeout)
        return self.exit_code, time.monotonic() - asked
