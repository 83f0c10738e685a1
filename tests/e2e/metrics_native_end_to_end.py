#!/usr/bin/env python3
"""The native vantrel-cli --serve counts loopback traffic, and a real
Prometheus computes rates from its counters.

Usage: metrics_native_end_to_end.py VANTREL_CLI
Starts the program and Prometheus (Debian's package) on 127.0.0.1 at ports
free at the time, streams a known number of bytes over a loopback TCP
connection, and stops both by their process ids.
"""
import sys
import tempfile
import time
import unittest

from metrics_scraping import LoopbackStream, ScrapedByPrometheus, by_label, http_get, samples

CLI = sys.argv[1]
JOB = ScrapedByPrometheus.JOB
STREAM_BYTES = 256 << 20
# Far above what else crosses this machine's loopback meanwhile.
STREAM_RATE = 8_000_000
RATE_WINDOW_SECONDS = 30


class LoopbackCounters(ScrapedByPrometheus):
    @classmethod
    def setUpClass(cls):
        cls.start(tempfile.mkdtemp(prefix="vantrel-metrics-native-"),
                  lambda port: [CLI, "--serve", f"127.0.0.1:{port}"])

    def loopback(self):
        """(received bytes of lo, snapshots published) from one scrape."""
        status, body = http_get(f"http://127.0.0.1:{self.vantrel_port}/metrics")
        if status != 200:
            return None
        received = by_label(samples(body, "vantrel_network_receive_bytes_total"), "interface").get("lo")
        published = samples(body, "vantrel_snapshots_published_total").get(())
        return (received, published) if received is not None else None

    def test_receive_counter_grows_by_the_bytes_sent(self):
        before, published = self.wait("a loopback counter", self.loopback)
        stream = LoopbackStream()
        stream.send_all(STREAM_BYTES)
        stream.close()

        def ten_publications_later():
            # by then the network has been sampled again
            found = self.loopback()
            return found if found and found[1] >= published + 10 else None

        after, _ = self.wait("later snapshots", ten_publications_later)
        grown = after - before
        sys.stderr.write(f"lo received {grown:.0f} bytes for {STREAM_BYTES} sent\n")
        self.assertGreaterEqual(grown, STREAM_BYTES * 0.9, grown)
        self.assertLessEqual(grown, STREAM_BYTES * 1.1, grown)

    def test_prometheus_rate_matches_the_stream(self):
        counter = f'vantrel_network_receive_bytes_total{{job="{JOB}",interface="lo"}}'
        self.wait("Prometheus scraping the counter", lambda: self.query(counter))
        stream = LoopbackStream()
        stream.start(STREAM_RATE)
        started = time.monotonic()
        try:
            # The window has to lie wholly inside the stream, plus a scrape
            # and a collector period on each side.
            self.wait("a full window of the stream",
                      lambda: self.vantrel.poll() is None
                      and time.monotonic() - started > RATE_WINDOW_SECONDS + 3)
            result = self.query(f"rate({counter}[{RATE_WINDOW_SECONDS}s])")
            measured = stream.sent / (time.monotonic() - started)
        finally:
            stream.close()
        self.assertEqual(len(result), 1, result)
        rate = float(result[0]["value"][1])
        sys.stderr.write(f"rate() {rate:.0f} B/s, stream {measured:.0f} B/s\n")
        self.assertLessEqual(abs(rate - measured), measured * 0.1, (rate, measured))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
