#!/usr/bin/python3
"""The README's picture of the Archimedes page: the page in headless Chromium after "Wie
Archimedes" and then N = 6 typed, the whole page as PNG.

  seitenbild.py SITE OUT.png

SITE is build-web/site (opened from disk, as from a USB stick)."""

import os
import sys

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from seiten_test import browser  # noqa: E402


def main(site, out):
    driver = browser("de-DE", width=1100)
    try:
        driver.get("file://" + os.path.abspath(os.path.join(site, "archimedes.html")))
        settled = "return window.archimedesRuhig === true"
        WebDriverWait(driver, 60).until(lambda d: d.execute_script(settled))
        driver.find_element(By.ID, "wie").click()
        WebDriverWait(driver, 60).until(lambda d: d.execute_script(settled))
        field = driver.find_element(By.ID, "ecken")
        field.clear()
        field.send_keys("6", Keys.ENTER)
        # The page has shown the step, its picture too.
        WebDriverWait(driver, 60).until(lambda d: d.execute_script(settled))
        # The focus off the field, so that no ring is drawn; then the window as tall as the page.
        driver.execute_script("document.activeElement.blur();")
        page_height = driver.execute_script("return document.documentElement.scrollHeight")
        driver.set_window_size(1100, page_height + 200)
        inner_height = driver.execute_script("return window.innerHeight")
        driver.set_window_size(1100, page_height + 200 + (page_height - inner_height))
        driver.save_screenshot(out)
    finally:
        driver.quit()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
