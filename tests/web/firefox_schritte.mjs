// A page in Firefox, driven over WebDriver BiDi by puppeteer-core, step by step as a test gives
// the steps: keys as a person presses them, clicks of the mouse, and what the page shows read
// back for the test to compare.
//   ZARN_PUPPETEER=FOLDER node firefox_schritte.mjs URL STEPS.json OUT.json
// FOLDER holds node_modules/puppeteer-core (scripts/web installs it into build-web/npm).
// A step is a list:
//   ["warte", EXPR]          until the JavaScript expression EXPR is true (60 s at most)
//   ["taste", KEY, MOD...]   KEY pressed with the modifiers held ("a", "Alt"; puppeteer's names)
//   ["tippe", TEXT]          TEXT typed
//   ["klick", SELECTOR]      a click of the mouse on the element
//   ["lies", EXPR]           EXPR's value kept; OUT.json is the list of the values kept
//   ["js", EXPR]             EXPR run, its value dropped
import fs from "node:fs";
import { createRequire } from "node:module";

const puppeteer = createRequire(process.env.ZARN_PUPPETEER + "/")("puppeteer-core");

const [adresse, datei, ziel] = process.argv.slice(2);
const schritte = JSON.parse(fs.readFileSync(datei, "utf8"));
const browser = await puppeteer.launch({ browser: "firefox", executablePath: "/usr/bin/firefox-esr", headless: true });
const gelesen = [];
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 900 });
  await page.goto(adresse);
  for (const [art, ...was] of schritte) {
    if (art === "warte") {
      await page.waitForFunction(was[0], { timeout: 60000 });
    } else if (art === "taste") {
      const [taste, ...mit] = was;
      for (const m of mit) await page.keyboard.down(m);
      await page.keyboard.press(taste);
      for (const m of mit.reverse()) await page.keyboard.up(m);
    } else if (art === "tippe") {
      await page.keyboard.type(was[0]);
    } else if (art === "klick") {
      await page.click(was[0]);
    } else if (art === "lies") {
      gelesen.push(await page.evaluate(was[0]));
    } else if (art === "js") {
      await page.evaluate(was[0]);
    } else {
      throw new Error("unknown step " + art);
    }
  }
  fs.writeFileSync(ziel, JSON.stringify(gelesen));
} finally {
  await browser.close();
}
