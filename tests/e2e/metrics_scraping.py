"""Shared by the end-to-end tests of the metrics endpoint: loopback ports,
HTTP reads, waits on conditions, stopping children by pid, reading the
exposition text and a TCP stream of known size over loopback."""
import re
import socket
import subprocess
import threading
import time
import urllib.error
import urllib.request

# Long enough for Wine to start and for several scrapes at one a second.
DEADLINE_SECONDS = 120


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def http_get(url):
    """(status, body) of a GET; status 0 when nothing answered."""
    try:
        with urllib.request.urlopen(url, timeout=10) as reply:
            return reply.status, reply.read()
    except urllib.error.HTTPError as error:
        return error.code, error.read()
    except (urllib.error.URLError, ConnectionError, socket.timeout):
        return 0, b""


def wait_for(what, probe, alive):
    """Polls `probe` until it returns something true; fails when `alive()`
    turns false or after the deadline."""
    started = time.monotonic()
    while time.monotonic() - started < DEADLINE_SECONDS:
        result = probe()
        if result:
            return result
        if not alive():
            raise AssertionError(f"a process ended while waiting for {what}")
        time.sleep(0.5)
    raise AssertionError(f"gave up waiting for {what}")


def stop(process, interrupt):
    """Ends a child by its pid: `interrupt` first, a kill if it lingers."""
    if process.poll() is None:
        process.send_signal(interrupt)
        try:
            return process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
    return process.wait()


_SAMPLE = re.compile(r'^([a-z_]+)(?:\{(.*)\})? (\S+)$')
_LABEL = re.compile(r'([a-z_]+)="((?:[^"\\]|\\.)*)"')


def samples(body, family):
    """{labels as a sorted tuple of pairs: value} of one family in an exposition body."""
    found = {}
    for line in body.decode("utf-8").splitlines():
        match = _SAMPLE.match(line)
        if match and match.group(1) == family:
            labels = tuple(sorted(_LABEL.findall(match.group(2) or "")))
            found[labels] = float(match.group(3))
    return found


def by_label(found, name):
    """The samples of `samples()` keyed by one label's value."""
    return {dict(labels)[name]: value for labels, value in found.items()}


class LoopbackStream:
    """A TCP connection over 127.0.0.1 that carries a known number of bytes,
    all at once (`send_all`) or paced at a rate on a thread (`start`/`finish`)."""

    CHUNK = 64 * 1024

    def __init__(self):
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as listener:
            listener.bind(("127.0.0.1", 0))
            listener.listen(1)
            self.sender = socket.create_connection(listener.getsockname())
            self.receiver, _ = listener.accept()
        self.sent = 0
        self._draining = threading.Thread(target=self._drain, daemon=True)
        self._draining.start()
        self._pacing = None
        self._stopping = threading.Event()

    def _drain(self):
        while self.receiver.recv(1 << 20):
            pass

    def send_all(self, count):
        payload = bytes(self.CHUNK)
        remaining = count
        while remaining > 0:
            piece = payload[:min(remaining, self.CHUNK)]
            self.sender.sendall(piece)
            remaining -= len(piece)
        self.sent += count

    def start(self, bytes_per_second):
        """Sends in small steps so that every second carries the same amount."""
        step_seconds = 0.05
        step_bytes = int(bytes_per_second * step_seconds)

        def pace():
            next_step = time.monotonic()
            while not self._stopping.is_set():
                self.send_all(step_bytes)
                next_step += step_seconds
                time.sleep(max(0.0, next_step - time.monotonic()))

        self._pacing = threading.Thread(target=pace, daemon=True)
        self._pacing.start()

    def close(self):
        self._stopping.set()
        if self._pacing:
            self._pacing.join()
        self.sender.close()
        self._draining.join(timeout=10)
        self.receiver.close()
