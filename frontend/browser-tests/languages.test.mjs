import assert from "node:assert/strict";
import { readdir } from "node:fs/promises";
import { fileURLToPath } from "node:url";
import { before, describe, it } from "node:test";
import { browserPerFile, startAs } from "./harness.mjs";

const SHOTS = fileURLToPath(new URL("../test-results/", import.meta.url));
const ASSETS = fileURLToPath(new URL("../dist/assets/", import.meta.url));

const shared = browserPerFile(SHOTS);
let packChunks;
before(async () => {
  packChunks = Object.fromEntries((await readdir(ASSETS)).flatMap((f) => {
    const m = /^([a-z]{2})-[\w-]+\.js$/.exec(f);
    return m ? [[m[1], `assets/${f}`]] : [];
  }));
});

/** A window on `route` whose stored interface language is `language`, opened once its pack has arrived. */
async function openInLanguage({ label, route, view }, language) {
  const page = await shared.context.newPage();
  await page.setViewportSize({ width: 1024, height: 640 });
  const errors = [];
  page.on("pageerror", (e) => errors.push(e));
  const { answers, followUps } = startAs(label);
  await page.addInitScript(([l, code, a, f]) => {
    window.__vornWindowLabel = l;
    window.__vornMockAnswers = a;
    window.__vornMockFollowUps = f;
    localStorage.setItem("vorn-app-settings", JSON.stringify({ appLanguage: code }));
  }, [label, language, answers, followUps]);
  const pack = page.waitForResponse((r) => r.url().endsWith(packChunks[language]), { timeout: 60_000 });
  await page.goto(`${shared.origin}/index.html${route}`);
  assert.equal((await pack).status(), 200);
  await page.locator(`[data-view="${view}"]`).waitFor({ timeout: 60_000 });
  page.errors = errors;
  return page;
}

/** Visible texts and the labels a user meets (placeholders, tooltips, accessible names). */
const visibleTexts = (page) => page.evaluate(() => {
  const out = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const text = n.textContent.trim();
    if (text && n.parentElement.getClientRects().length > 0) out.push(text);
  }
  for (const el of document.body.querySelectorAll("[placeholder],[title],[aria-label],[alt]")) {
    for (const a of ["placeholder", "title", "aria-label", "alt"]) if (el.getAttribute(a)) out.push(el.getAttribute(a));
  }
  return out;
});

/** English texts that the language's pack words differently: seeing one means a text was left untranslated. */
const englishOnly = (page, language) => page.evaluate(async ([enUrl, ownUrl]) => {
  const flat = (tree, prefix = "", out = new Map()) => {
    for (const [k, v] of Object.entries(tree)) typeof v === "string" ? out.set(prefix + k, v) : flat(v, `${prefix}${k}.`, out);
    return out;
  };
  const [en, own] = await Promise.all([import(enUrl), import(ownUrl)]).then((m) => m.map((x) => flat(x.default)));
  return [...en].filter(([key, text]) => own.has(key) && own.get(key) !== text).map(([, text]) => text);
}, [`${shared.origin}/${packChunks.en}`, `${shared.origin}/${packChunks[language]}`]);

/** Elements that stick out of the viewport sideways, the usual sign of a mirrored layout gone wrong. */
const overflowing = (page) => page.evaluate(() => [...document.body.querySelectorAll("*")].flatMap((el) => {
  const r = el.getBoundingClientRect();
  return r.width > 0 && (r.left < -1 || r.right > window.innerWidth + 1) ? [`${el.tagName}.${el.className} ${r.left}..${r.right}`] : [];
}));

const VIEWS = [
  { name: "launcher", label: "main", route: "#/", view: "HUB" },
  { name: "settings", label: "panel", route: "#/panel", view: "PanelWindow" },
  { name: "ask", label: "input", route: "#/input", view: "InputWindow" },
  { name: "vision", label: "context", route: "#/context", view: "ContextWindow" },
  { name: "sign-in", label: "auth", route: "#/auth", view: "AuthComponent" },
  { name: "permissions", label: "permissions", route: "#/permissions", view: "PermissionComponent" },
  { name: "help", label: "help", route: "#/help", view: "HelpWindow" },
  { name: "listen", label: "listen", route: "#/listen", view: "ListenWindow" },
  { name: "listen-rail", label: "listenrail", route: "#/listenrail", view: "ListenRailWindow" },
];

describe("interface languages in a real page", () => {
  it("every language pack is its own chunk of the build", () => {
    assert.deepEqual(Object.keys(packChunks).sort(), ["de", "en", "es", "fa", "hi", "it", "ja", "pt", "zh"]);
  });

  for (const [language, dir] of [["fa", "rtl"], ["de", "ltr"]]) {
    for (const view of VIEWS) {
      it(`${view.name} in ${language}: ${dir}, nothing untranslated, nothing overflowing`, async () => {
        const page = await openInLanguage(view, language);
        assert.equal(await page.evaluate(() => document.documentElement.dir), dir);
        assert.equal(await page.evaluate(() => getComputedStyle(document.body).direction), dir);

        const texts = await visibleTexts(page);
        const bareKeys = texts.filter((t) => /^[a-z][a-z0-9]*(?:[._][a-z0-9]+)+$/.test(t));
        assert.deepEqual(bareKeys, [], "texts shown by their key");
        const english = new Set(await englishOnly(page, language));
        assert.deepEqual(texts.filter((t) => english.has(t)), [], "texts left in English");
        assert.deepEqual(await overflowing(page), []);

        await page.screenshot({ path: `${SHOTS}${view.name}-${language}.png`, fullPage: true });
        assert.deepEqual(page.errors, []);
        await page.close();
      });
    }
  }
});
