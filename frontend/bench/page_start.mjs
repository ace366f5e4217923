// Time from navigation to the first rendered view, per route, in Chromium against the mock transport;
// and the bytes each window loads before that. Run after `npm run build`: node bench/page_start.mjs [rounds]
import { readdir, stat } from "node:fs/promises";
import { fileURLToPath } from "node:url";
import { launchBrowser, serveDist } from "../browser-tests/harness.mjs";

const ROUTES = ["#/", "#/listen", "#/notes", "#/panel", "#/help"];
const rounds = Number(process.argv[2] ?? 15);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const server = await serveDist();
const browser = await launchBrowser();
try {
  for (const route of ROUTES) {
    const times = [];
    let bytes = 0;
    for (let i = 0; i < rounds; i++) {
      const page = await browser.context.newPage();
      let loaded = 0;
      page.on("response", async (r) => {
        const len = Number(r.headers()["content-length"] ?? 0) || (await r.body().catch(() => Buffer.alloc(0))).length;
        loaded += len;
      });
      const t0 = performance.now();
      await page.goto(`${server.origin}/index.html${route}`);
      await page.locator('[data-testid="view"]').first().waitFor();
      times.push(performance.now() - t0);
      bytes = loaded;
      await page.close();
    }
    console.log(`${route.padEnd(10)} first view ${median(times).toFixed(1)} ms (median of ${rounds}), ${(bytes / 1024).toFixed(0)} KiB loaded`);
  }
} finally {
  await browser.close();
  await server.close();
}

const assets = fileURLToPath(new URL("../dist/assets/", import.meta.url));
for (const name of (await readdir(assets)).filter((n) => /^(main|en)-.*\.js$/.test(n))) {
  console.log(`${name.padEnd(24)} ${((await stat(assets + name)).size / 1024).toFixed(0)} KiB`);
}
