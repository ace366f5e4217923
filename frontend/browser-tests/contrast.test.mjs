// Text on the glass windows must stay readable at the default background opacity.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { browserPerFile, openView } from "./harness.mjs";

const DESKTOP = [128, 128, 128];

const shared = browserPerFile();

// For each visible text element: its colour composited over every background behind it, down to the desktop.
const contrasts = (page, desktop) => page.evaluate((base) => {
  const parse = (c) => {
    const m = /rgba?\(([^)]+)\)/.exec(c);
    if (!m) return [0, 0, 0, 0];
    const [r, g, b, a = "1"] = m[1].split(/[,\s/]+/).filter(Boolean);
    return [Number(r), Number(g), Number(b), Number(a)];
  };
  const over = (top, under) => [0, 1, 2].map((i) => top[i] * top[3] + under[i] * (1 - top[3]));
  const luminance = (rgb) => {
    const [r, g, b] = rgb.map((v) => {
      const s = v / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const behind = (el) => {
    const chain = [];
    for (let node = el; node; node = node.parentElement) chain.push(node);
    let colour = base;
    for (const node of chain.reverse()) colour = over(parse(getComputedStyle(node).backgroundColor), colour);
    return colour;
  };
  const texts = [...document.querySelectorAll("[data-testid=view] *")].filter((el) =>
    [...el.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim()) && el.getClientRects().length > 0
    && !el.closest("button"));
  return texts.map((el) => {
    const bg = behind(el);
    const fg = over(parse(getComputedStyle(el).color), bg);
    const [hi, lo] = [luminance(fg), luminance(bg)].sort((a, b) => b - a);
    return { text: el.textContent.trim().slice(0, 40), ratio: Math.round(((hi + 0.05) / (lo + 0.05)) * 100) / 100 };
  });
}, desktop);

// The glass over a mid-grey desktop; and a window on a screen without a compositor, whose page paints
// the theme's solid colour under everything (the native side sets the root's class "opaque-window").
const BACKDROPS = [
  { name: "over a mid-grey desktop", setup: (c) => (document.body.style.background = `rgb(${c.join(",")})`) },
  { name: "in an opaque window", setup: () => document.documentElement.classList.add("opaque-window") },
];

describe("text contrast at the default background opacity", () => {
  for (const backdrop of BACKDROPS) for (const scheme of ["dark", "light"]) {
    it(`Listen, idle and answering, in the ${scheme} theme, ${backdrop.name}`, async () => {
      const page = await openView(shared.context, shared.origin, { label: "listen", route: "#/listen", view: "ListenWindow", size: { width: 600, height: 460 }, answers: {} });
      await page.emulateMedia({ colorScheme: scheme });
      await page.evaluate(backdrop.setup, DESKTOP);
      await page.waitForFunction((s) => document.documentElement.classList.contains(`theme-${s}`), scheme);
      if (backdrop.name.includes("opaque")) {
        const alpha = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
        assert.match(alpha, /^rgb\(/, "the page paints an opaque background");
      }
      const idle = await contrasts(page, DESKTOP);
      await page.evaluate(() => {
        window.__vornMock.emitNative("realtime:connected");
        window.__vornMock.emitNative("realtime:answer-end", { answer: "First:\n- Read replicas\n- Partitions\nThen measure.", question: "How to scale?" });
      });
      // The answer renderer is its own chunk; on a loaded machine it may take a while to arrive.
      await page.locator("[data-testid=listen-answer] li").first().waitFor();
      const answering = await contrasts(page, DESKTOP);
      const weak = [...idle, ...answering].filter((t) => t.ratio < 4.5);
      assert.ok(idle.length > 2 && answering.length > 4, "texts were found");
      assert.deepEqual(weak, []);
      await page.close();
    });
  }
});
