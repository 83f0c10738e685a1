#!/usr/bin/env python3
"""Prometheus scrapes vantrel-cli.exe --serve under Wine, on loopback.

Usage: metrics_end_to_end.py VANTREL_CLI_EXE WINEPREFIX
Starts the program and a real Prometheus (Debian's package) as plain
processes, both listening on 127.0.0.1 on ports free at the time, asks
Prometheus's HTTP API what it scraped and compares it with the host, then
stops both by their process ids.
"""
import os
import subprocess
import sys
import tempfile
import unittest

from host_facts import host_memory_bytes
from metrics_scraping import LoopbackStream, ScrapedByPrometheus, by_label, http_get, samples

EXE, PREFIX = sys.argv[1], sys.argv[2]
ENV = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all")
JOB = ScrapedByPrometheus.JOB


class PrometheusScrapesVantrel(ScrapedByPrometheus):
    @classmethod
    def setUpClass(cls):
        cls.start(tempfile.mkdtemp(prefix="vantrel-metrics-e2e-"),
                  lambda port: ["wine", EXE, "--serve", f"127.0.0.1:{port}"], ENV)

    def scraped(self, expression):
        return self.wait(expression, lambda: self.query(expression))

    def test_prometheus_sees_the_target_up(self):
        result = self.scraped(f'up{{job="{JOB}"}} == 1')
        self.assertEqual(result[0]["metric"]["instance"], f"127.0.0.1:{self.vantrel_port}")

    def test_memory_total_matches_the_host(self):
        result = self.scraped(f'vantrel_memory_total_bytes{{job="{JOB}"}}')
        total = float(result[0]["value"][1])
        host_total = host_memory_bytes()
        self.assertLessEqual(abs(total - host_total), host_total * 0.01, (total, host_total))

    def test_one_utilisation_series_per_processor(self):
        def every_processor():
            result = self.query(f'vantrel_cpu_core_utilization_ratio{{job="{JOB}"}}')
            return result if len(result) == os.cpu_count() else None

        # They appear once the second CPU sample is in.
        for series in self.wait("a series per processor", every_processor):
            self.assertTrue(0.0 <= float(series["value"][1]) <= 1.0, series)

    def test_what_wine_cannot_measure_is_named_not_zeroed(self):
        # Wine does not implement the page-file query: the value is left out
        # and its status says why.
        result = self.scraped(f'vantrel_metric_status{{job="{JOB}",metric="vantrel_memory_pagefile_total_bytes"}}')
        self.assertEqual(result[0]["metric"]["status"], "Not supported")
        self.assertEqual(self.query(f'vantrel_memory_pagefile_total_bytes{{job="{JOB}"}}'), [])

    def scrape(self):
        status, body = http_get(f"http://127.0.0.1:{self.vantrel_port}/metrics")
        return body if status == 200 else None

    def test_byte_counters_for_every_interface_never_decrease(self):
        def counters():
            body = self.scrape()
            if body is None:
                return None
            found = {name: by_label(samples(body, f"vantrel_network_{name}"), "interface")
                     for name in ("up", "receive_bytes_total", "transmit_bytes_total")}
            published = samples(body, "vantrel_snapshots_published_total")[()]
            return (found, published) if found["up"] and found["receive_bytes_total"] else None

        before, published = self.wait("byte counters", counters)
        # Wine's loopback keeps no counters; the program lists them for
        # every interface it lists all the same.
        self.assertEqual(set(before["receive_bytes_total"]), set(before["up"]))
        self.assertEqual(set(before["transmit_bytes_total"]), set(before["up"]))
        stream = LoopbackStream()
        stream.send_all(16 << 20)
        stream.close()
        def ten_publications_later():
            # by then the network has been sampled again
            found = counters()
            return found if found and found[1] >= published + 10 else None

        after, _ = self.wait("later snapshots", ten_publications_later)
        for name in ("receive_bytes_total", "transmit_bytes_total"):
            for interface, value in before[name].items():
                self.assertGreaterEqual(after[name].get(interface, value), value, (name, interface))

    def test_the_endpoint_passes_promtool(self):
        body = self.wait("a 200 from /metrics", self.scrape)
        self.assertIn(b'\nvantrel_services{state="Running"} ', body)
        check = subprocess.run(["promtool", "check", "metrics"], input=body, capture_output=True, timeout=60)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
