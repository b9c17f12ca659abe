// The turtle page in Firefox, driven over WebDriver BiDi by puppeteer-core: a script kept across
// a reload, "Neu" in the page's own dialog, a .igel file opened and saved, "Link teilen" with
// Firefox's own clipboard, and the link opened in a fresh profile (a second browser), drawn
// there only on "Zeichnen". What it saw goes to OUT.json for seiten_test.py to check.
//   ZARN_PUPPETEER=FOLDER node firefox_ablage.mjs URL FILE.igel OUT.json
import fs from "node:fs";
import { createRequire } from "node:module";

const puppeteer = createRequire(process.env.ZARN_PUPPETEER + "/")("puppeteer-core");
const [adresse, datei, ziel] = process.argv.slice(2);
const starte = () => puppeteer.launch({ browser: "firefox", executablePath: "/usr/bin/firefox-esr", headless: true });
const bereit = (page) => page.waitForFunction(() => !document.getElementById("zeichnen").disabled, { timeout: 60000 });
const wert = (page, id) => page.evaluate((i) => document.getElementById(i).value, id);
const text = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);
const aus = {};

let browser = await starte();
try {
  const page = await browser.newPage();
  await page.goto(adresse);
  await bereit(page);
  await page.evaluate(() => { document.getElementById("skript").value = ""; });
  await page.type("#skript", "vw 10\ngibpos\n");
  await page.reload();
  await bereit(page);
  aus.behalten = await wert(page, "skript");
  aus.ausgabe = await text(page, "ausgabe");

  // "Neu" with unsaved work: the page's dialog; declined, then accepted.
  await page.type("#skript", "li 5\n");
  await page.click("#neu");
  aus.frage = await page.evaluate(() => [document.getElementById("frage").open, document.getElementById("frage").getAttribute("role"),
    document.getElementById("frage-text").textContent, document.activeElement.id]);
  await page.click("#frage-nein");
  aus.abgelehnt = await wert(page, "skript");
  await page.click("#neu");
  await page.click("#frage-ja");
  aus.neu = await wert(page, "skript");

  // "Öffnen" through the file field, "Skript speichern" caught at the link's click.
  const feld = await page.$("#datei");
  await feld.uploadFile(datei);
  await page.waitForFunction(() => document.getElementById("skript").value !== "", { timeout: 10000 });
  aus.geoeffnet = await wert(page, "skript");
  aus.oeffnenMeldung = await text(page, "ablage-meldung");
  await page.evaluate(() => {
    window.gespeichert = null;
    HTMLAnchorElement.prototype.click = function () {
      const a = this;
      fetch(a.href).then((r) => r.text()).then((t) => { window.gespeichert = [a.download, t]; });
    };
  });
  await page.click("#speichern");
  await page.waitForFunction(() => window.gespeichert, { timeout: 10000 });
  aus.gespeichert = await page.evaluate(() => window.gespeichert);

  // "Link teilen", the clipboard watched: what it did with the link, and what the page said.
  await page.evaluate(() => {
    window.kopiert = null;
    const c = navigator.clipboard;
    if (c && c.writeText) {
      const w = c.writeText.bind(c);
      c.writeText = (t) => w(t).then(() => { window.kopiert = t; });
    }
  });
  await page.click("#teilen");
  await page.waitForFunction(() => document.getElementById("ablage-meldung").textContent.indexOf("Link") >= 0 ||
    document.getElementById("ablage-meldung").textContent.indexOf("Zwischenablage") >= 0, { timeout: 10000 });
  aus.link = await wert(page, "link");
  aus.kopiert = await page.evaluate(() => window.kopiert);
  aus.teilenMeldung = await text(page, "ablage-meldung");
} finally {
  await browser.close();
}

// The link in a fresh profile: shown, nothing run; then drawn.
browser = await starte();
try {
  const page = await browser.newPage();
  await page.goto(aus.link);
  await bereit(page);
  aus.ausDemLink = await wert(page, "skript");
  aus.liefSchon = await page.evaluate(() => document.getElementById("ausgabe").getAttribute("aria-busy"));
  await page.click("#zeichnen");
  await page.waitForFunction(() => document.getElementById("ausgabe").getAttribute("aria-busy") === "false", { timeout: 60000 });
  aus.bild = await page.evaluate(() => {
    const c = document.getElementById("bild");
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    let s = "";
    for (let i = 0; i < d.length; i += 32768) s += String.fromCharCode.apply(null, d.subarray(i, i + 32768));
    return { breite: c.width, hoehe: c.height, rgba: btoa(s), ausgabe: document.getElementById("ausgabe").textContent };
  });
} finally {
  await browser.close();
}
fs.writeFileSync(ziel, JSON.stringify(aus));
