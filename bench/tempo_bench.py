#!/usr/bin/python3
"""The turtle page at each "Tempo" in headless Chromium: how many pictures a second it shows
and how many moves it advances, and whether any move was skipped (every move drawn is a picture
whose count of commands is one more than the last one's):

  tempo_bench.py SITE [SECONDS]

Each speed watches the same script (`wh 100000 [vw 1 li 1]` on 200 x 200) for SECONDS (default
8; at least ten moves' worth at the slowest speeds), from the first picture on."""

import statistics
import sys
import time

sys.path.insert(0, __file__.rsplit("/", 2)[0] + "/tests/web")
import seiten_test  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import Select, WebDriverWait  # noqa: E402

SCRIPT = "# size 200x200\nwh 100000 [vw 1 li 1]\n"
SPEEDS = ["1", "2", "5", "10", "50", "200", "1000"]


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    site = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) == 3 else 8.0
    server = seiten_test.serve(site)
    driver = seiten_test.browser("de-DE")
    try:
        driver.get("http://127.0.0.1:%d/igel.html" % server.server_address[1])
        WebDriverWait(driver, 60).until(lambda d: d.find_element(By.ID, "zeichnen").is_enabled())
        # Every picture shown on the way passes the turtle's marker: its time and command count.
        driver.execute_script(
            "var marke = IgelAblauf.marke; window.bilder = [];"
            "IgelAblauf.marke = function (l, b, r) { window.bilder.push([performance.now(), r.schritte]);"
            "  return marke.apply(this, arguments); };")
        print("Tempo   pictures/s  moves/s  skipped  longest gap  (watched %.0f s each)" % seconds)
        for speed in SPEEDS:
            Select(driver.find_element(By.ID, "tempo")).select_by_value(speed)
            driver.execute_script("document.getElementById('skript').value = arguments[0]; window.bilder = [];", SCRIPT)
            driver.find_element(By.ID, "zeichnen").click()
            watch = max(seconds, 10.0 / float(speed) + 1)
            time.sleep(watch)
            shown = driver.execute_script("return window.bilder")
            driver.find_element(By.ID, "stopp").click()
            seiten_test.Seiten.wait_run(None, driver)
            shown = shown[1:]  # from the first picture on
            span = (shown[-1][0] - shown[0][0]) / 1000
            steps = [b[1] - a[1] for a, b in zip(shown, shown[1:])]
            gaps = [b[0] - a[0] for a, b in zip(shown, shown[1:])]
            skipped = sum(s - 1 for s in steps if s > 1)
            print("%-7s %10.1f  %7.1f  %7d  %8.0f ms   (%d pictures, median gap %.0f ms)" % (
                speed, (len(shown) - 1) / span, (shown[-1][1] - shown[0][1]) / span, skipped, max(gaps),
                len(shown), statistics.median(gaps)))
    finally:
        driver.quit()
        server.shutdown()


if __name__ == "__main__":
    main()
