"""Shared by the end-to-end tests of the metrics endpoint: loopback ports,
HTTP reads, waits on conditions, stopping children by pid, reading the
exposition text, a TCP stream of known size over loopback, and a real
Prometheus scraping the program under test."""
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time
import unittest
import urllib.error
import urllib.parse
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


class ScrapedByPrometheus(unittest.TestCase):
    """A program serving metrics on a free loopback port and a real Prometheus
    (Debian's package) scraping it every second; both are stopped by their
    process ids when the class ends. Subclasses call `start` from setUpClass."""
    JOB = "vantrel"

    @classmethod
    def start(cls, workdir, command_for_port, env=None):
        cls.workdir = workdir
        cls.vantrel_port = free_port()
        cls.prometheus_port = free_port()
        cls.vantrel_log = open(os.path.join(workdir, "vantrel.log"), "wb")
        cls.vantrel = subprocess.Popen(command_for_port(cls.vantrel_port), env=env, cwd=workdir,
                                       stdin=subprocess.DEVNULL, stdout=cls.vantrel_log, stderr=subprocess.STDOUT)
        config = os.path.join(workdir, "prometheus.yml")
        with open(config, "w") as out:
            out.write("global:\n"
                      "  scrape_interval: 1s\n"
                      "  scrape_timeout: 1s\n"
                      "scrape_configs:\n"
                      f"  - job_name: {cls.JOB}\n"
                      "    static_configs:\n"
                      f"      - targets: ['127.0.0.1:{cls.vantrel_port}']\n")
        cls.prometheus_log = open(os.path.join(workdir, "prometheus.log"), "wb")
        cls.prometheus = subprocess.Popen(
            [shutil.which("prometheus") or "/usr/bin/prometheus", f"--config.file={config}",
             f"--storage.tsdb.path={os.path.join(workdir, 'tsdb')}",
             f"--web.listen-address=127.0.0.1:{cls.prometheus_port}"],
            cwd=workdir, stdin=subprocess.DEVNULL, stdout=cls.prometheus_log, stderr=subprocess.STDOUT)

    @classmethod
    def tearDownClass(cls):
        cls.prometheus_exit = stop(cls.prometheus, signal.SIGTERM)
        cls.vantrel_exit = stop(cls.vantrel, signal.SIGINT)
        cls.vantrel_log.close()
        cls.prometheus_log.close()
        # Ctrl+C stops the server and the collector and ends with code 0.
        if cls.vantrel_exit != 0:
            with open(os.path.join(cls.workdir, "vantrel.log"), "rb") as log:
                sys.stderr.write(log.read().decode(errors="replace"))
            raise AssertionError(f"vantrel-cli ended with {cls.vantrel_exit} after Ctrl+C")
        shutil.rmtree(cls.workdir, ignore_errors=True)

    def query(self, expression):
        """The instant vector Prometheus returns for a PromQL expression."""
        url = (f"http://127.0.0.1:{self.prometheus_port}/api/v1/query?"
               + urllib.parse.urlencode({"query": expression}))
        status, body = http_get(url)
        if status != 200:
            return []
        reply = json.loads(body)
        return reply["data"]["result"] if reply.get("status") == "success" else []

    def wait(self, what, probe):
        return wait_for(what, probe, lambda: self.vantrel.poll() is None and self.prometheus.poll() is None)
