// Text on the glass windows must stay readable at the default background opacity.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { browserPerFile, openView } from "./harness.mjs";
import { installNotesStore } from "./notesStore.mjs";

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
  // A drop-down shows the text of its chosen option on its own field.
  const texts = [...document.querySelectorAll("[data-testid=view] *")].filter((el) =>
    ([...el.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim()) || el.tagName === "SELECT")
    && el.getClientRects().length > 0 && !el.closest("button"));
  return texts.map((el) => {
    const bg = behind(el);
    const fg = over(parse(getComputedStyle(el).color), bg);
    const [hi, lo] = [luminance(fg), luminance(bg)].sort((a, b) => b - a);
    const text = el.tagName === "SELECT" ? `select: ${el.selectedOptions[0]?.textContent}` : el.textContent.trim().slice(0, 40);
    return { text, ratio: Math.round(((hi + 0.05) / (lo + 0.05)) * 100) / 100 };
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

  // Drop-downs draw their own field: the theme's colours and colour scheme must reach it, and its options.
  for (const scheme of ["dark", "light"]) {
    it(`the settings drop-downs in the ${scheme} theme`, async () => {
      const page = await openView(shared.context, shared.origin, { label: "panel", route: "#/panel", view: "PanelWindow", size: { width: 900, height: 600 }, scheme });
      await page.evaluate((c) => (document.body.style.background = `rgb(${c.join(",")})`), DESKTOP);
      await page.getByTestId("settings-tab").locator("select").first().waitFor();
      const selects = (await contrasts(page, DESKTOP)).filter((t) => t.text.startsWith("select:"));
      assert.ok(selects.length >= 2, "the drop-downs were found");
      assert.deepEqual(selects.filter((t) => t.ratio < 4.5), []);
      const looks = await page.locator("select").first().evaluate((el) => ({
        scheme: getComputedStyle(el).colorScheme,
        option: [getComputedStyle(el.options[0]).color, getComputedStyle(el.options[0]).backgroundColor],
        field: [getComputedStyle(el).color, getComputedStyle(el).backgroundColor],
      }));
      assert.equal(looks.scheme, scheme);
      assert.deepEqual(looks.option, looks.field, "the options in the field's colours");
      await page.close();
    });

    // Cards keep their own light colours in either theme: code in a preview is a tint of the card's text.
    it(`inline code in a note card in the ${scheme} theme`, async () => {
      const card = { id: "00000000-0000-4000-8000-000000000001", title: "Deploy", content: "<p>Run <code>kubectl apply</code> then wait.</p>",
        tags: null, noteType: "automatic", status: "ready", transcript: null, duration: null, createdAt: Date.now(), updatedAt: 0,
        favorite: false, archived: false, color: null, typeLabel: null };
      const page = await openView(shared.context, shared.origin, { label: "notes", route: "#/notes", view: "NotesWindow", size: { width: 900, height: 640 }, scheme,
        init: [installNotesStore, [card]] });
      await page.locator("[data-testid=note-preview] code").waitFor();
      const code = (await contrasts(page, DESKTOP)).filter((t) => t.text === "kubectl apply");
      assert.equal(code.length, 1);
      assert.ok(code[0].ratio >= 4.5, `code at ${code[0].ratio}:1`);
      await page.close();
    });
  }
});
