#!/usr/bin/python3
"""The ratios of scripts/bench in one table, each with its goal and the load it was measured at:

  gesamt.py --bench-json FILE --bau DIR [--arm ZARN_ZEIT --x87 ZARN_ZEIT]
            [--site SITE --node ZARN_ZEIT_JS --x87 ZARN_ZEIT] [--paare N]

- from zarn_bench's JSON (Google Benchmark's --benchmark_out): our picture against the textbook
  C program (bench/Lehrbuch.c) at N = 3, 100, 10^4 and 10^6, and the cost of a corner at 10^6;
- whole processes, CPU time (user + system), medians of interleaved pairs: igel on
  bench/zehn_zeilen.igel against schlicht-ppm (the same PPM, byte for byte, checked first), and
  zarn-bild --ecken 3 against agg-bild 3;
- zarn-zeit built for ARM under qemu against the native x87 build, N = 100 and 10^4;
- the window's picture in headless Chromium (the site's module) and under node (zarn-zeit built
  for WebAssembly) against the native x87 build, N = 100 and 10^4.
A step that is not given is left out of the table. A step longer than 30 s says how far it is."""

import argparse
import filecmp
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

# ARM under qemu against the native x87 build on the same machine before the exact pairs
# (docs/messungen.md: 1062 us against 19.4 us at N = 100, 99.7 ms against 977 us at N = 10^4):
# three times as fast is a third of that ratio.
ARM_VORHER = {100: 1062 / 19.4, 10000: 99700 / 977}


class Fortschritt:
    """A line at least every 30 s while a step runs: what it does, for how long, how far."""

    def __init__(self, was):
        self.was = was
        self.beginn = self.zuletzt = time.monotonic()

    def __call__(self, wie_weit):
        jetzt = time.monotonic()
        if jetzt - self.zuletzt >= 25:
            self.zuletzt = jetzt
            print("  ... %s: %.0f s, %s" % (self.was, jetzt - self.beginn, wie_weit), flush=True)


def last():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def cpu(befehl, cwd=None):
    """CPU time (user + system) of one process in seconds; it must succeed."""
    p = subprocess.Popen(befehl, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    _, status, nutzung = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        sys.exit("%s: exit status %d" % (" ".join(befehl), p.returncode))
    return nutzung.ru_utime + nutzung.ru_stime


def paare(a, b, n, was, cwd=None):
    """Medians of a and b and of the ratio a/b over n interleaved pairs."""
    fortschritt = Fortschritt(was)
    ta, tb, r = [], [], []
    for i in range(n):
        # Each first in turn.
        if i % 2 == 0:
            x = cpu(a, cwd)
            y = cpu(b, cwd)
        else:
            y = cpu(b, cwd)
            x = cpu(a, cwd)
        ta.append(x)
        tb.append(y)
        r.append(x / y)
        fortschritt("%d of %d pairs" % (i + 1, n))
    return statistics.median(ta), statistics.median(tb), statistics.median(r)


def zarn_zeit(befehl, ecken, wiederholungen, proben=1):
    """us per picture (radius 120) of one run of a zarn-zeit, the median of its samples."""
    out = subprocess.run(befehl + ["120", str(ecken), str(proben), str(wiederholungen)], check=True, capture_output=True,
                         text=True).stdout
    return float(out)


# N, samples, pictures a sample: about a second a sample natively.
ZEIT_FAELLE = ((100, 15, 200), (10000, 9, 4))


class Tabelle:
    def __init__(self):
        self.zeilen = []

    def zeile(self, was, gemessen, ziel, gehalten, load):
        self.zeilen.append((was, gemessen, ziel, "holds" if gehalten else "**missed**", "%.1f" % load))

    def drucke(self):
        """The table, as Markdown."""
        kopf = ("ratio", "measured", "goal", "result", "load")
        breiten = [max(len(z[i]) for z in self.zeilen + [kopf]) for i in range(5)]
        print("\n## Every ratio (CPU time; load: the load average when it was measured, on %d cores)\n" % os.cpu_count())
        for z in [kopf, tuple("-" * b for b in breiten)] + self.zeilen:
            print("| " + " | ".join(z[i].ljust(breiten[i]) for i in range(5)) + " |")


def mal(x):
    return "%.2f×" % x


def aus_bench_json(pfad, tabelle):
    with open(pfad) as f:
        daten = json.load(f)
    median = {}
    for b in daten["benchmarks"]:
        if b.get("aggregate_name") == "median":
            median[b["run_name"]] = b["cpu_time"] * {"ns": 1e-3, "us": 1, "ms": 1e3, "s": 1e6}[b["time_unit"]]
    load = daten.get("context", {}).get("load_avg", [last()])[0]
    for n, ziel in ((3, 1.0), (100, 1.0), (10000, 2.0), (1000000, 2.0)):
        ours = median.get("picture/N:%d/zarn/process_time" % n)
        textbook = median.get("picture/N:%d/lehrbuch/process_time" % n)
        if ours and textbook:
            tabelle.zeile("textbook C Bresenham / our picture, N = %d (%.1f / %.1f µs)" % (n, textbook, ours), mal(textbook / ours),
                          "≥ " + mal(ziel), textbook / ours >= ziel, load)
    ours = median.get("picture/N:1000000/zarn/process_time")
    if ours:
        tabelle.zeile("our picture at N = 10⁶, µs a corner", "%.3f µs" % (ours / 1e6), "≤ 0.070 µs", ours / 1e6 <= 0.07, load)


def prozesse(bau, n, tabelle):
    bau = os.path.abspath(bau)
    quelle = os.path.join(os.path.dirname(os.path.abspath(__file__)), "zehn_zeilen.igel")
    with tempfile.TemporaryDirectory() as tmp:
        igel = [os.path.join(bau, "tools", "igel"), "--output", "igel.ppm", quelle]
        schlicht = [os.path.join(bau, "bench", "schlicht-ppm"), "schlicht.ppm"]
        cpu(igel, tmp)
        cpu(schlicht, tmp)
        if not filecmp.cmp(os.path.join(tmp, "igel.ppm"), os.path.join(tmp, "schlicht.ppm"), shallow=False):
            sys.exit("schlicht-ppm does not write igel's picture of %s" % quelle)
        load = last()
        a, b, r = paare(igel, schlicht, n, "igel against the plain C program", tmp)
        tabelle.zeile("igel on ten lines / plain C, the same PPM (%.2f / %.2f ms)" % (a * 1e3, b * 1e3), mal(r), "≤ 1.20×", r <= 1.2, load)
        bild = [os.path.join(bau, "tools", "zarn-bild"), "--radius", "150", "--ecken", "3", "--output", "bild.ppm"]
        agg = [os.path.join(bau, "bench", "agg-bild"), "3", "agg.ppm"]
        load = last()
        a, b, r = paare(bild, agg, n, "zarn-bild against the AGG program", tmp)
        tabelle.zeile("zarn-bild, N = 3 / plain AGG program (%.2f / %.2f ms)" % (a * 1e3, b * 1e3), mal(r), "≤ 1.00×", r <= 1.0, load)


def arm(zeit_arm, zeit_x87, tabelle):
    qemu = ["qemu-aarch64", "-L", "/usr/aarch64-linux-gnu", zeit_arm]
    fortschritt = Fortschritt("ARM under qemu against x87")
    for ecken, proben, wiederholungen in ZEIT_FAELLE:
        load = last()
        a, x = [], []
        for i in range(proben):
            # Three samples in one process: the first pays for qemu's translation of the code.
            a.append(zarn_zeit(qemu, ecken, wiederholungen, 3))
            x.append(zarn_zeit([zeit_x87], ecken, wiederholungen))
            fortschritt("N = %d, %d of %d samples" % (ecken, i + 1, proben))
        r = statistics.median(a) / statistics.median(x)
        ziel = ARM_VORHER[ecken] / 3
        tabelle.zeile("ARM under qemu / native x87, N = %d (%.0f / %.1f µs; before the pairs %.0f×)"
                      % (ecken, statistics.median(a), statistics.median(x), ARM_VORHER[ecken]),
                      mal(r), "≤ %s (3× faster)" % mal(ziel), r <= ziel, load)


def browser(site, node, zeit_x87, tabelle):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "web"))
    import seiten_test
    from selenium.webdriver.support.ui import WebDriverWait

    server = seiten_test.serve(site)
    driver = seiten_test.browser("de-DE")
    fortschritt = Fortschritt("the browser and node against x87")
    try:
        driver.get("http://127.0.0.1:%d/index.html" % server.server_address[1])
        WebDriverWait(driver, 60).until(lambda d: d.execute_script("return !!(window.zarnModul && window.zarnModul._zarn_zeit)"))
        for ecken, proben, wiederholungen in ZEIT_FAELLE:
            load = last()
            web, js, x = [], [], []
            for i in range(proben):
                ms = driver.execute_script("return window.zarnModul._zarn_zeit(120, arguments[0], arguments[1])", ecken, wiederholungen)
                web.append(ms * 1000 / wiederholungen)
                # node's clock counts whole milliseconds: five times the pictures a sample.
                js.append(zarn_zeit(["node", "--no-experimental-fetch", node], ecken, 5 * wiederholungen))
                x.append(zarn_zeit([zeit_x87], ecken, wiederholungen))
                fortschritt("N = %d, %d of %d samples" % (ecken, i + 1, proben))
            w, j, n = statistics.median(web), statistics.median(js), statistics.median(x)
            tabelle.zeile("Chromium / native x87, N = %d (%.1f / %.1f µs)" % (ecken, w, n), mal(w / n), "≤ 3.00×", w / n <= 3, load)
            tabelle.zeile("node / native x87, N = %d (%.1f / %.1f µs)" % (ecken, j, n), mal(j / n), "≤ 3.00×", j / n <= 3, load)
    finally:
        driver.quit()
        server.shutdown()


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bench-json")
    p.add_argument("--bau")
    p.add_argument("--paare", type=int, default=51)
    p.add_argument("--arm")
    p.add_argument("--x87")
    p.add_argument("--site")
    p.add_argument("--node")
    a = p.parse_args()
    tabelle = Tabelle()
    if a.bench_json:
        aus_bench_json(a.bench_json, tabelle)
    if a.bau:
        print("== whole processes: igel against a plain C program, zarn-bild against a plain AGG program, %d pairs each" % a.paare,
              flush=True)
        prozesse(a.bau, a.paare, tabelle)
    if a.arm and a.x87:
        print("== the picture on ARM under qemu and natively with the x87", flush=True)
        arm(a.arm, a.x87, tabelle)
    if a.site and a.node and a.x87:
        print("== the picture in Chromium, under node and natively with the x87", flush=True)
        browser(a.site, a.node, a.x87, tabelle)
    if not tabelle.zeilen:
        sys.exit(__doc__)
    # A goal missed is a figure, not a failure: it is in the table.
    tabelle.drucke()
    return 0


if __name__ == "__main__":
    sys.exit(main())
