#!/usr/bin/python3
"""The web pages measured (scripts/web --bench):

  web_bench.py SITE ZARN_ZEIT_X87 ZARN_ZEIT_MODEL

- the site's files after gzip -9 (goal: at most 250 KiB for every page, the module, the worker,
  the catalogue and the separator table; the module without the vector unit, which a browser
  fetches instead of the other, shown apart);
- the time from navigation to the first picture of the π page, on a cold first load (a new
  browser profile) and on a second load with the cache warm (goal: at most 300 ms), medians of 7;
- the time per window picture (radius 120) at N = 100 and N = 10,000 in Chromium, against the
  same code built natively with the extended-precision model and with the x87 (goal: the browser
  at most 2x the native model), samples interleaved, medians;
- the turtle page's editor with 100,000 and 1,000,000 lines: putting the script in, and a typed
  newline and a typed letter, each until the next frame is drawn (the line numbers cost nothing
  that grows with the script: the newline costs what the field itself takes), medians of 3.
"""

import functools
import gzip
import http.server
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def browser():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync", "--disable-quic"):
        options.add_argument(flag)
    options.add_argument("--user-data-dir=" + tempfile.mkdtemp(prefix="zarn-bench-"))
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def first_picture(driver, url):
    driver.get(url)
    WebDriverWait(driver, 60).until(lambda d: d.execute_script("return window.zarnErstesBild !== undefined"))
    return driver.execute_script("return window.zarnErstesBild")


def spread(values, unit):
    values = sorted(values)
    return "%.1f %s (%.1f to %.1f)" % (statistics.median(values), unit, values[0], values[-1])


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    site, x87, model = sys.argv[1:4]

    print("Files after gzip -9:")
    total = 0
    # Fetched only by a browser without WebAssembly's vector unit, instead of zarn-modul.js.
    instead = "zarn-modul-ohne-simd.js"
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), "rb") as f:
            size = len(gzip.compress(f.read(), 9))
        if name == instead:
            print("  %-23s %8d bytes (instead of zarn-modul.js where the browser lacks the vector unit; not counted)" % (name, size))
            continue
        total += size
        print("  %-23s %8d bytes" % (name, size))
    print("  %-23s %8d bytes (%.1f KiB; goal at most 250 KiB)" % ("together", total, total / 1024))

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/index.html" % server.server_address[1]

    cold, warm = [], []
    for _ in range(7):
        driver = browser()
        try:
            cold.append(first_picture(driver, url))
            warm.append(first_picture(driver, url))
        finally:
            driver.quit()
    print("Navigation to the first picture: cold %s, warm %s (goal warm at most 300 ms)"
          % (spread(cold, "ms"), spread(warm, "ms")))

    driver = browser()
    try:
        first_picture(driver, url)
        for corners, samples, repeats in ((100, 15, 200), (10000, 9, 4)):
            web, native_model, native_x87 = [], [], []
            for _ in range(samples):
                ms = driver.execute_script("return window.zarnModul._zarn_zeit(120, arguments[0], arguments[1])", corners, repeats)
                web.append(ms * 1000 / repeats)
                for program, times in ((model, native_model), (x87, native_x87)):
                    out = subprocess.run([program, "120", str(corners), "1", str(repeats)], check=True,
                                         capture_output=True, text=True).stdout
                    times.append(float(out))
            w, m, x = statistics.median(web), statistics.median(native_model), statistics.median(native_x87)
            print("N = %d, per picture: Chromium %s, native with the model %s, native x87 %s;"
                  " Chromium / model %.2f (goal at most 2), Chromium / x87 %.2f"
                  % (corners, spread(web, "us"), spread(native_model, "us"), spread(native_x87, "us"), w / m, w / x))
    finally:
        driver.quit()

    driver = browser()
    driver.set_script_timeout(900)
    frame = "var f = arguments[arguments.length - 1]; requestAnimationFrame(function () { setTimeout(f, 0); });"
    try:
        driver.get(url.replace("index.html", "igel.html"))
        WebDriverWait(driver, 60).until(lambda d: d.find_element(By.ID, "zeichnen").is_enabled())
        area = driver.find_element(By.ID, "skript")

        def until_drawn(act):
            begun = time.monotonic()
            act()
            driver.execute_async_script(frame)
            return (time.monotonic() - begun) * 1000

        for lines in (100000, 1000000):
            load = until_drawn(lambda: driver.execute_script(
                "var s = document.getElementById('skript'); s.value = 'vw 1\\n'.repeat(arguments[0]);"
                " s.dispatchEvent(new Event('input'));", lines))
            driver.execute_script("var s = document.getElementById('skript'); s.focus(); s.setSelectionRange(25, 25); s.scrollTop = 0;")
            newline = [until_drawn(lambda: area.send_keys(Keys.ENTER)) for _ in range(3)]
            letter = [until_drawn(lambda: area.send_keys("x")) for _ in range(3)]
            print("Turtle page, %d lines: put in %.0f ms, a typed newline %s, a typed letter %s"
                  % (lines, load, spread(newline, "ms"), spread(letter, "ms")))
    finally:
        driver.quit()
        server.shutdown()


if __name__ == "__main__":
    main()
