#!/usr/bin/python3
"""The turtle page's time from "Zeichnen" to the last move at "sofort", for a script of 100,000
moves: in the worker, and on the page's own thread (a browser without workers, the way every
run went before the worker), medians of seven runs in headless Chromium:

  zeichnen_bench.py SITE [OTHER_SITE]

OTHER_SITE (another build of the site) is measured the same way, for a before and after."""

import statistics
import sys
import time

sys.path.insert(0, __file__.rsplit("/", 2)[0] + "/tests/web")
import seiten_test  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

SCRIPT = "# size 400x400\nwh 100000 [vw 1 li 3.7]\n"


def measure(site, without_worker):
    server = seiten_test.serve(site)
    driver = seiten_test.browser("de-DE")
    try:
        if without_worker:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": "delete window.Worker;"})
        driver.get("http://127.0.0.1:%d/igel.html" % server.server_address[1])
        WebDriverWait(driver, 60).until(lambda d: d.find_element(By.ID, "zeichnen").is_enabled())
        times = []
        for _ in range(7):
            # From the click to the last picture shown: the output no longer busy (or, on a page
            # without that attribute, the click's own return, the run being synchronous there).
            ms = driver.execute_async_script(
                "var fertig = arguments[arguments.length - 1], s = document.getElementById('skript');"
                "s.value = arguments[0]; var a = document.getElementById('ausgabe'), z = document.getElementById('zeichnen');"
                "var beginn = performance.now(); z.click();"
                "(function warte() { if (a.getAttribute('aria-busy') !== 'true') fertig(performance.now() - beginn);"
                "  else setTimeout(warte, 0); })();", SCRIPT)
            times.append(ms)
            time.sleep(0.2)
        return statistics.median(times)
    finally:
        driver.quit()
        server.shutdown()


for site in sys.argv[1:]:
    worker = measure(site, False)
    page = measure(site, True)
    print("%s: in the worker %.0f ms, on the page's thread %.0f ms (%.2fx)" % (site, worker, page, worker / page))
