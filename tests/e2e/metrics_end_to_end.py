#!/usr/bin/env python3
"""Prometheus scrapes vantrel-cli.exe --serve under Wine, on loopback.

Usage: metrics_end_to_end.py VANTREL_CLI_EXE WINEPREFIX
Starts the program and a real Prometheus (Debian's package) as plain
processes, both listening on 127.0.0.1 on ports free at the time, asks
Prometheus's HTTP API what it scraped and compares it with the host, then
stops both by their process ids.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

from host_facts import host_memory_bytes
from metrics_scraping import LoopbackStream, by_label, free_port, http_get, samples, stop, wait_for

EXE, PREFIX = sys.argv[1], sys.argv[2]
ENV = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all")
WORKDIR = tempfile.mkdtemp(prefix="vantrel-metrics-e2e-")
JOB = "vantrel"


class PrometheusScrapesVantrel(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.vantrel_port = free_port()
        cls.prometheus_port = free_port()
        cls.vantrel_log = open(os.path.join(WORKDIR, "vantrel.log"), "wb")
        cls.vantrel = subprocess.Popen(["wine", EXE, "--serve", f"127.0.0.1:{cls.vantrel_port}"], env=ENV,
                                       cwd=WORKDIR, stdin=subprocess.DEVNULL, stdout=cls.vantrel_log,
                                       stderr=subprocess.STDOUT)
        config = os.path.join(WORKDIR, "prometheus.yml")
        with open(config, "w") as out:
            out.write("global:\n"
                      "  scrape_interval: 1s\n"
                      "  scrape_timeout: 1s\n"
                      "scrape_configs:\n"
                      f"  - job_name: {JOB}\n"
                      "    static_configs:\n"
                      f"      - targets: ['127.0.0.1:{cls.vantrel_port}']\n")
        cls.prometheus_log = open(os.path.join(WORKDIR, "prometheus.log"), "wb")
        cls.prometheus = subprocess.Popen(
            [shutil.which("prometheus") or "/usr/bin/prometheus", f"--config.file={config}",
             f"--storage.tsdb.path={os.path.join(WORKDIR, 'tsdb')}",
             f"--web.listen-address=127.0.0.1:{cls.prometheus_port}"],
            cwd=WORKDIR, stdin=subprocess.DEVNULL, stdout=cls.prometheus_log, stderr=subprocess.STDOUT)

    @classmethod
    def tearDownClass(cls):
        cls.prometheus_exit = stop(cls.prometheus, signal.SIGTERM)
        cls.vantrel_exit = stop(cls.vantrel, signal.SIGINT)
        cls.vantrel_log.close()
        cls.prometheus_log.close()
        # Ctrl+C stops the server and the collector and ends with code 0.
        if cls.vantrel_exit != 0:
            with open(os.path.join(WORKDIR, "vantrel.log"), "rb") as log:
                sys.stderr.write(log.read().decode(errors="replace"))
            raise AssertionError(f"vantrel-cli ended with {cls.vantrel_exit} after Ctrl+C")
        shutil.rmtree(WORKDIR, ignore_errors=True)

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
