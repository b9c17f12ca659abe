#!/usr/bin/python3
"""The ratios of scripts/bench in one table, each with its goal and the load it what measured at:

  gesamt.py --bench-json FILE --build DIR [--arm ZARN_ZEIT --x87 ZARN_ZEIT]
            [--site SITE --node ZARN_ZEIT_JS --x87 ZARN_ZEIT] [--pairs N]

- from zarn_bench's JSON (Google Benchmark's --benchmark_out): our picture against the textbook
  C program (bench/Lehrbuch.c) at N = 3, 100, 10^4 and 10^6, and the cost of a corner at 10^6;
- whole processes, CPU time (user + system), medians of interleaved pairs: igel on
  bench/zehn_zeilen.igel against plain-ppm (the same PPM, byte for byte, checked first), the
  floor under that (bench/boden.cpp: the C++ runtime alone, and the same PPM written as the tools
  write files), and zarn-picture --corners 3 against agg-picture 3;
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
ARM_BEFORE = {100: 1062 / 19.4, 10000: 99700 / 977}


class Progress:
    """A line at least every 30 s while a step runs: what it does, for how long, how far."""

    def __init__(self, what):
        self.what = what
        self.begun = self.last_said = time.monotonic()

    def __call__(self, how_far):
        now = time.monotonic()
        if now - self.last_said >= 25:
            self.last_said = now
            print("  ... %s: %.0f s, %s" % (self.what, now - self.begun, how_far), flush=True)


def load_average():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def cpu(command, cwd=None):
    """CPU time (user + system) of one process in seconds; it must succeed."""
    p = subprocess.Popen(command, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        sys.exit("%s: exit status %d" % (" ".join(command), p.returncode))
    return usage.ru_utime + usage.ru_stime


def pairs(a, b, n, what, cwd=None):
    """Medians of a and b and of the ratio a/b over n interleaved pairs."""
    progress = Progress(what)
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
        progress("%d of %d pairs" % (i + 1, n))
    return statistics.median(ta), statistics.median(tb), statistics.median(r)


def zarn_zeit(command, corners, repetitions, samples=1):
    """us per picture (radius 120) of one run of a zarn-zeit, the median of its samples."""
    out = subprocess.run(command + ["120", str(corners), str(samples), str(repetitions)], check=True, capture_output=True,
                         text=True).stdout
    return float(out)


# N, samples, pictures a sample: about a second a sample natively.
TIMING_CASES = ((100, 15, 200), (10000, 9, 4))


class Table:
    def __init__(self):
        self.rows = []

    def row(self, what, measured, goal, held, load):
        self.rows.append((what, measured, goal, "holds" if held else "**missed**", "%.1f" % load))

    def floor(self, what, measured, load):
        """A ratio without a goal: what a peer of ours costs that does nothing of our own."""
        self.rows.append((what, measured, "(the floor)", "", "%.1f" % load))

    def print_markdown(self):
        """The table, as Markdown."""
        head = ("ratio", "measured", "goal", "result", "load")
        widths = [max(len(z[i]) for z in self.rows + [head]) for i in range(5)]
        print("\n## Every ratio (CPU time; load: the load average when it was measured, on %d cores)\n" % os.cpu_count())
        for z in [head, tuple("-" * b for b in widths)] + self.rows:
            print("| " + " | ".join(z[i].ljust(widths[i]) for i in range(5)) + " |")


def times(x):
    return "%.2f×" % x


def from_bench_json(path, table):
    with open(path) as f:
        data = json.load(f)
    median = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") == "median":
            median[b["run_name"]] = b["cpu_time"] * {"ns": 1e-3, "us": 1, "ms": 1e3, "s": 1e6}[b["time_unit"]]
    load = data.get("context", {}).get("load_avg", [load_average()])[0]
    for n, goal in ((3, 1.0), (100, 1.0), (10000, 2.0), (1000000, 2.0)):
        ours = median.get("picture/N:%d/zarn/process_time" % n)
        textbook = median.get("picture/N:%d/lehrbuch/process_time" % n)
        if ours and textbook:
            table.row("textbook C Bresenham / our picture, N = %d (%.1f / %.1f µs)" % (n, textbook, ours), times(textbook / ours),
                          "≥ " + times(goal), textbook / ours >= goal, load)
    ours = median.get("picture/N:1000000/zarn/process_time")
    if ours:
        table.row("our picture at N = 10⁶, µs a corner", "%.3f µs" % (ours / 1e6), "≤ 0.070 µs", ours / 1e6 <= 0.07, load)


def processes(build, n, table):
    build = os.path.abspath(build)
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "zehn_zeilen.igel")
    with tempfile.TemporaryDirectory() as tmp:
        igel = [os.path.join(build, "tools", "igel"), "--output", "igel.ppm", source]
        plain = [os.path.join(build, "bench", "schlicht-ppm"), "schlicht.ppm"]
        cpu(igel, tmp)
        cpu(plain, tmp)
        if not filecmp.cmp(os.path.join(tmp, "igel.ppm"), os.path.join(tmp, "schlicht.ppm"), shallow=False):
            sys.exit("schlicht-ppm does not write igel's picture of %s" % source)
        load = load_average()
        a, b, r = pairs(igel, plain, n, "igel against the plain C program", tmp)
        table.row("igel on ten lines / plain C, the same PPM (%.2f / %.2f ms)" % (a * 1e3, b * 1e3), times(r), "≤ 1.20×", r <= 1.2, load)
        # The floor under that ratio: the C++ runtime that Debian's packages link dynamically,
        # alone and with the tools' way of writing a file (temporary file, fsync, rename).
        floor = [os.path.join(build, "bench", "boden")]
        cpu(floor + ["boden.ppm"], tmp)
        if not filecmp.cmp(os.path.join(tmp, "boden.ppm"), os.path.join(tmp, "schlicht.ppm"), shallow=False):
            sys.exit("boden does not write igel's picture of %s" % source)
        load = load_average()
        a, b, r = pairs(floor, plain, n, "the C++ runtime against the plain C program", tmp)
        table.floor("an empty C++ program / plain C (%.2f / %.2f ms)" % (a * 1e3, b * 1e3), times(r), load)
        a, b, r = pairs(floor + ["boden.ppm"], plain, n, "the floor of the picture against the plain C program", tmp)
        table.floor("C++, the same PPM through a temporary file, fsync, rename / plain C (%.2f / %.2f ms)" % (a * 1e3, b * 1e3),
                    times(r), load)
        a, b, r = pairs(floor + ["boden.ppm"], floor + ["--fopen", "boden.ppm"], n, "the tools' file against fopen", tmp)
        table.floor("that C++ program: temporary file, fsync, rename / fopen, fwrite (%.2f / %.2f ms)" % (a * 1e3, b * 1e3),
                    times(r), load)
        picture = [os.path.join(build, "tools", "zarn-bild"), "--radius", "150", "--ecken", "3", "--output", "bild.ppm"]
        agg = [os.path.join(build, "bench", "agg-bild"), "3", "agg.ppm"]
        load = load_average()
        a, b, r = pairs(picture, agg, n, "zarn-bild against the AGG program", tmp)
        table.row("zarn-bild, N = 3 / plain AGG program (%.2f / %.2f ms)" % (a * 1e3, b * 1e3), times(r), "≤ 1.00×", r <= 1.0, load)


def arm(timer_arm, timer_x87, table):
    qemu = ["qemu-aarch64", "-L", "/usr/aarch64-linux-gnu", timer_arm]
    progress = Progress("ARM under qemu against x87")
    for corners, samples, repetitions in TIMING_CASES:
        load = load_average()
        a, x = [], []
        for i in range(samples):
            # Three samples in one process: the first pays for qemu's translation of the code.
            a.append(zarn_zeit(qemu, corners, repetitions, 3))
            x.append(zarn_zeit([timer_x87], corners, repetitions))
            progress("N = %d, %d of %d samples" % (corners, i + 1, samples))
        r = statistics.median(a) / statistics.median(x)
        goal = ARM_BEFORE[corners] / 3
        table.row("ARM under qemu / native x87, N = %d (%.0f / %.1f µs; before the pairs %.0f×)"
                      % (corners, statistics.median(a), statistics.median(x), ARM_BEFORE[corners]),
                      times(r), "≤ %s (3× faster)" % times(goal), r <= goal, load)


def browser(site, node, timer_x87, table):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "web"))
    import seiten_test
    from selenium.webdriver.support.ui import WebDriverWait

    server = seiten_test.serve(site)
    driver = seiten_test.browser("de-DE")
    progress = Progress("the browser and node against x87")
    try:
        driver.get("http://127.0.0.1:%d/index.html" % server.server_address[1])
        WebDriverWait(driver, 60).until(lambda d: d.execute_script("return !!(window.zarnModul && window.zarnModul._zarn_zeit)"))
        for corners, samples, repetitions in TIMING_CASES:
            load = load_average()
            web, js, x = [], [], []
            for i in range(samples):
                ms = driver.execute_script("return window.zarnModul._zarn_zeit(120, arguments[0], arguments[1])", corners, repetitions)
                web.append(ms * 1000 / repetitions)
                # node's clock counts whole milliseconds: five times the pictures a sample. Three
                # samples in one process, as for ARM: the first runs while V8 still compiles the
                # module's code to its optimised form (the page's samples after the first find it
                # compiled).
                js.append(zarn_zeit(["node", "--no-experimental-fetch", node], corners, 5 * repetitions, 3))
                x.append(zarn_zeit([timer_x87], corners, repetitions))
                progress("N = %d, %d of %d samples" % (corners, i + 1, samples))
            w, j, n = statistics.median(web), statistics.median(js), statistics.median(x)
            table.row("Chromium / native x87, N = %d (%.1f / %.1f µs)" % (corners, w, n), times(w / n), "≤ 3.00×", w / n <= 3, load)
            table.row("node / native x87, N = %d (%.1f / %.1f µs)" % (corners, j, n), times(j / n), "≤ 3.00×", j / n <= 3, load)
    finally:
        driver.quit()
        server.shutdown()


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bench-json")
    p.add_argument("--build")
    p.add_argument("--pairs", type=int, default=51)
    p.add_argument("--arm")
    p.add_argument("--x87")
    p.add_argument("--site")
    p.add_argument("--node")
    a = p.parse_args()
    table = Table()
    if a.bench_json:
        from_bench_json(a.bench_json, table)
    if a.build:
        print("== whole processes: igel against a plain C program, zarn-bild against a plain AGG program, %d pairs each" % a.pairs,
              flush=True)
        processes(a.build, a.pairs, table)
    if a.arm and a.x87:
        print("== the picture on ARM under qemu and natively with the x87", flush=True)
        arm(a.arm, a.x87, table)
    if a.site and a.node and a.x87:
        print("== the picture in Chromium, under node and natively with the x87", flush=True)
        browser(a.site, a.node, a.x87, table)
    if not table.rows:
        sys.exit(__doc__)
    # A goal missed is a figure, not a failure: it is in the table.
    table.print_markdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
