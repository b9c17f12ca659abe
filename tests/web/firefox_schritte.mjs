// A page in Firefox, driven over WebDriver BiDi by puppeteer-core, step by step as a test gives
// the steps: keys as a person presses them, clicks of the mouse, and what the page shows read
// back for the test to compare (the same steps as seiten_test.run_steps takes on selenium).
//   ZARN_PUPPETEER=FOLDER node firefox_schritte.mjs URL STEPS.json OUT.json
// FOLDER holds node_modules/puppeteer-core (scripts/web installs it into build-web/npm).
// A step is a list:
//   ["wait", EXPR]          until the JavaScript expression EXPR is true (60 s at most)
//   ["key", KEY, MOD...]    KEY pressed with the modifiers held ("a", "Alt"; puppeteer's names)
//   ["type", TEXT]          TEXT typed
//   ["click", SELECTOR]     a click of the mouse on the element
//   ["read", EXPR]          EXPR's value kept; OUT.json is the list of the values kept
//   ["run", EXPR]           EXPR run, its value dropped
import fs from "node:fs";
import { createRequire } from "node:module";

const puppeteer = createRequire(process.env.ZARN_PUPPETEER + "/")("puppeteer-core");

const [address, stepsFile, outFile] = process.argv.slice(2);
const steps = JSON.parse(fs.readFileSync(stepsFile, "utf8"));
const browser = await puppeteer.launch({ browser: "firefox", executablePath: "/usr/bin/firefox-esr", headless: true });
const values = [];
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 900 });
  await page.goto(address);
  for (const [kind, ...what] of steps) {
    if (kind === "wait") {
      await page.waitForFunction(what[0], { timeout: 60000 });
    } else if (kind === "key") {
      const [key, ...modifiers] = what;
      for (const m of modifiers) await page.keyboard.down(m);
      await page.keyboard.press(key);
      for (const m of modifiers.reverse()) await page.keyboard.up(m);
    } else if (kind === "type") {
      await page.keyboard.type(what[0]);
    } else if (kind === "click") {
      await page.click(what[0]);
    } else if (kind === "read") {
      values.push(await page.evaluate(what[0]));
    } else if (kind === "run") {
      await page.evaluate(what[0]);
    } else {
      throw new Error("unknown step " + kind);
    }
  }
  fs.writeFileSync(outFile, JSON.stringify(values));
} finally {
  await browser.close();
}
