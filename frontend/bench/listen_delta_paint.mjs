// Time from an answer delta reaching the Listen page to the frame that shows it, in Chromium against the
// mock transport (median and 99th percentile). Run after `npm run build`: node bench/listen_delta_paint.mjs [deltas]
import { launchBrowser, serveDist } from "../browser-tests/harness.mjs";

const deltas = Number(process.argv[2] ?? 1000);
const server = await serveDist();
const browser = await launchBrowser();
try {
  const page = await browser.context.newPage();
  await page.setViewportSize({ width: 600, height: 480 });
  await page.addInitScript(() => {
    window.__vornWindowLabel = "listen";
    localStorage.setItem("vorn-app-settings", JSON.stringify({ appLanguage: "en" }));
  });
  await page.goto(`${server.origin}/index.html#/listen`);
  await page.locator('[data-view="ListenWindow"]').waitFor();
  await page.waitForFunction(() => window.__vornMock !== undefined);
  const times = await page.evaluate(async (count) => {
    const mock = window.__vornMock;
    mock.emitNative("realtime:connected");
    mock.emitNative("realtime:answer-start", { question: "How would you design a rate limiter?" });
    const shown = (marker) => new Promise((resolve) => {
      const check = () => document.querySelector("[data-testid=listen-answer]")?.textContent.includes(marker);
      if (check()) return resolve();
      const observer = new MutationObserver(() => check() && (observer.disconnect(), resolve()));
      observer.observe(document.body, { subtree: true, childList: true, characterData: true });
    });
    const out = { commit: [], paint: [] };
    let text = "A token bucket per client:\n";
    for (let i = 0; i < count; i++) {
      text += i % 12 === 11 ? `\n- step w${i}` : ` w${i}`;
      // Deltas arrive at any point of a frame, not just after one.
      await new Promise((r) => setTimeout(r, Math.random() * 16));
      const t0 = performance.now();
      mock.emitNative("realtime:answer-chunk", { accumulated: text, question: "q" });
      await shown(`w${i}`);
      out.commit.push(performance.now() - t0);
      // The frame after the DOM change is the one that paints it.
      await new Promise((r) => requestAnimationFrame(() => r()));
      out.paint.push(performance.now() - t0);
    }
    return out;
  }, deltas);
  for (const [name, list] of Object.entries(times)) {
    list.sort((a, b) => a - b);
    const at = (q) => list[Math.min(list.length - 1, Math.floor(q * list.length))].toFixed(2);
    console.log(`answer delta to ${name.padEnd(6)} over ${deltas} deltas: median ${at(0.5)} ms, p99 ${at(0.99)} ms, max ${at(1)} ms`);
  }
} finally {
  await browser.close();
  await server.close();
}
