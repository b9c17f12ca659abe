// The turtle page in Firefox, driven over WebDriver BiDi by puppeteer-core: each script of the
// jobs drawn (at once, or move by move with a pause and a step), its canvas and output read back
// for seiten_test.py to compare with the native tool's.
//   ZARN_PUPPETEER=FOLDER node firefox_seite.mjs URL JOBS.json OUT.json
// FOLDER holds node_modules/puppeteer-core (scripts/web installs it into build-web/npm).
// A job: { skript, tempo ("sofort" or moves a second), pause (true: pause, step, continue) }.
import fs from "node:fs";
import { createRequire } from "node:module";

const puppeteer = createRequire(process.env.ZARN_PUPPETEER + "/")("puppeteer-core");

const [adresse, auftraege, ziel] = process.argv.slice(2);
const jobs = JSON.parse(fs.readFileSync(auftraege, "utf8"));
const browser = await puppeteer.launch({ browser: "firefox", executablePath: "/usr/bin/firefox-esr", headless: true });
const ergebnisse = [];
try {
  const page = await browser.newPage();
  await page.goto(adresse);
  await page.waitForFunction(() => !document.getElementById("zeichnen").disabled, { timeout: 60000 });
  const art = await page.evaluate(() => window.igelRechner.art);
  for (const job of jobs) {
    await page.evaluate((j) => {
      const wahl = document.getElementById("tempo");
      wahl.value = j.tempo;
      wahl.dispatchEvent(new Event("change"));
      document.getElementById("skript").value = j.skript;
      document.getElementById("zeichnen").click();
    }, job);
    if (job.pause) {
      await page.waitForFunction(() => document.getElementById("schritt-text").textContent.startsWith("Schritt "));
      const vorher = await page.evaluate(() => {
        document.getElementById("anhalten").click();
        const t = document.getElementById("schritt-text").textContent;
        document.getElementById("schritt").click();
        return t;
      });
      await page.waitForFunction((v) => document.getElementById("schritt-text").textContent !== v, {}, vorher);
      await page.evaluate(() => document.getElementById("anhalten").click());
    }
    await page.waitForFunction(() => document.getElementById("ausgabe").getAttribute("aria-busy") === "false", { timeout: 60000 });
    ergebnisse.push(await page.evaluate(() => {
      const c = document.getElementById("bild");
      const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
      let s = "";
      for (let i = 0; i < d.length; i += 32768) s += String.fromCharCode.apply(null, d.subarray(i, i + 32768));
      return { breite: c.width, hoehe: c.height, rgba: btoa(s), ausgabe: document.getElementById("ausgabe").textContent };
    }));
  }
  fs.writeFileSync(ziel, JSON.stringify({ art, ergebnisse }));
} finally {
  await browser.close();
}
