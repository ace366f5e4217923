// Time from navigation to the first rendered view when the stored interface language is each of the ten,
// in Chromium against the mock transport (every language but French waits for its pack before that first
// render); and each pack's size on disk. Run after `npm run build`: node bench/language_start.mjs [rounds]
import { readdir, stat } from "node:fs/promises";
import { fileURLToPath } from "node:url";
import { launchBrowser, serveDist } from "../browser-tests/harness.mjs";

const LANGUAGES = ["fr", "en", "es", "de", "it", "pt", "ja", "zh", "hi", "fa"];
const rounds = Number(process.argv[2] ?? 15);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const assets = fileURLToPath(new URL("../dist/assets/", import.meta.url));
const files = await readdir(assets);

const server = await serveDist();
const browser = await launchBrowser();
try {
  for (const language of LANGUAGES) {
    const times = [];
    for (let i = 0; i < rounds; i++) {
      const page = await browser.context.newPage();
      await page.addInitScript((code) => localStorage.setItem("vorn-app-settings", JSON.stringify({ appLanguage: code })), language);
      const t0 = performance.now();
      await page.goto(`${server.origin}/index.html#/panel`);
      await page.locator('[data-view="PanelWindow"]').waitFor();
      times.push(performance.now() - t0);
      await page.close();
    }
    const chunk = files.find((n) => n.startsWith(`${language}-`) && n.endsWith(".js"));
    const size = chunk ? `${((await stat(assets + chunk)).size / 1024).toFixed(0)} KiB pack` : "pack in the entry chunk";
    console.log(`${language}  first view ${median(times).toFixed(1)} ms (median of ${rounds}), ${size}`);
  }
} finally {
  await browser.close();
  await server.close();
}
