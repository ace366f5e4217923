// Serves dist/ on 127.0.0.1 and drives Debian's Chromium with a fresh profile.
import { createServer } from "node:http";
import { mkdir, mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before } from "node:test";
import { chromium } from "playwright-core";

const DIST = fileURLToPath(new URL("../dist/", import.meta.url));
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".json": "application/json", ".mp3": "audio/mpeg" };

/** Serves the page; `policy`, when given, goes with every HTML document as the app's scheme sends it. */
export async function serveDist({ policy } = {}) {
  const page = policy ? { "content-security-policy": policy } : {};
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname)).replace(/^(\.\.[/\\])+/, "");
    const file = join(DIST, path === "/" ? "index.html" : path);
    try {
      const body = await readFile(file.startsWith(DIST) ? file : join(DIST, "index.html"));
      const type = TYPES[extname(file)] ?? "application/octet-stream";
      res.writeHead(200, { "content-type": type, ...(type === "text/html" ? page : {}) });
      res.end(body);
    } catch {
      res.writeHead(200, { "content-type": "text/html", ...page });
      res.end(await readFile(join(DIST, "index.html")));
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return { origin: `http://127.0.0.1:${port}`, close: () => new Promise((resolve) => server.close(resolve)) };
}

export async function launchBrowser() {
  const profile = await mkdtemp(join(tmpdir(), "vorn-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: [
      "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
    ],
  });
  // A hang guard only: a passing test never waits for it.
  context.setDefaultTimeout(30_000);
  return {
    context,
    close: async () => {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

/**
 * One served page build and one browser for a whole test file: made before its first test, closed
 * after its last. `shots`, when given, is the folder its screenshots go to; `policy` the content
 * security policy the page is served under (the app's: appPolicy.mjs).
 */
export function browserPerFile(shots, { policy } = {}) {
  let server;
  let browser;
  before(async () => {
    server = await serveDist({ policy });
    browser = await launchBrowser();
    if (shots) await mkdir(shots, { recursive: true });
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });
  return {
    get origin() { return server.origin; },
    get context() { return browser.context; },
  };
}

/**
 * What the main window meets on a returning user's start: signed in, tutorial seen, a microphone, and an
 * update window that finds nothing; its onboarding then goes straight to the launcher bar.
 */
export const RETURNING_USER = {
  answers: {
    get_settings: { hasSeenTutorial: true, audioSource: "mic", qualityMode: "balanced", alwaysOnTop: true, autoDeleteDays: 30, enableNotifications: true },
    get_auth_state: { isAuthenticated: true, token: null },
    get_permissions_status: { screen: "granted", accessibility: "granted", platform: "linux", sessionType: "x11" },
    get_microphone_status: "granted",
  },
  followUps: { open_update_window: [{ event: "update:onboarding-complete" }] },
};

export const startAs = (label, answers = {}) =>
  label === "main" ? { answers: { ...RETURNING_USER.answers, ...answers }, followUps: RETURNING_USER.followUps } : { answers, followUps: {} };

/** A page playing the window `label` on `route`, with the mock transport ready. */
export async function openWindow(context, origin, label, route) {
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e));
  const { answers, followUps } = startAs(label);
  await page.addInitScript(([l, a, f]) => {
    window.__vornWindowLabel = l;
    window.__vornMockAnswers = a;
    window.__vornMockFollowUps = f;
  }, [label, answers, followUps]);
  await page.goto(`${origin}/index.html${route}`);
  await page.waitForFunction(() => window.__vornBridge !== undefined);
  page.errors = errors;
  return page;
}

/**
 * A page showing `view` as the window `label`, in `language` (English by default), with the mock transport
 * answering from `answers` (the main window as a returning user's, unless `fresh`) and sending `followUps`.
 * `init`, when given, is [function, argument] run in the page after those answers are set and before its own
 * scripts (a scripted store, say).
 */
export async function openView(context, origin, { label, route, view, size, answers, followUps, language = "en", scheme, fresh = false, init }) {
  const page = await context.newPage();
  await page.setViewportSize(size);
  if (scheme) await page.emulateMedia({ colorScheme: scheme });
  const errors = [];
  page.on("pageerror", (e) => errors.push(e));
  const start = fresh ? { answers: answers ?? {}, followUps: {} } : startAs(label, answers);
  await page.addInitScript(([l, a, f, lang]) => {
    window.__vornWindowLabel = l;
    window.__vornMockAnswers = a;
    window.__vornMockFollowUps = f;
    localStorage.setItem("vorn-app-settings", JSON.stringify({ appLanguage: lang }));
  }, [label, start.answers, { ...start.followUps, ...followUps }, language]);
  if (init) await page.addInitScript(init[0], init[1]);
  await page.goto(`${origin}/index.html${route}`);
  // Some views draw nothing of their own (an onboarding step between windows): present is enough.
  await page.locator(`[data-view="${view}"]`).waitFor({ state: "attached" });
  await page.waitForFunction(() => window.__vornBridge !== undefined);
  if (scheme) await page.waitForFunction((s) => document.documentElement.classList.contains(`theme-${s}`), scheme);
  page.errors = errors;
  return page;
}

/**
 * Waits until, under the elements matching `selector`, at least `diagrams` diagrams are drawn (or shown
 * as not drawn, with the renderer's "Mermaid Error"), none is left blank, and at least `formulas`
 * formulas are typeset (or shown as errors). Both render lazily, a diagram only once it has stayed in
 * view for a moment; a log that sticks to its bottom can scroll it away again, so each poll brings the
 * first blank diagram back into view.
 */
export function waitForRenderers(page, selector, { diagrams = 0, formulas = 0 }) {
  return page.waitForFunction(([scope, want]) => {
    const roots = [...document.querySelectorAll(scope)];
    const all = (query) => roots.flatMap((root) => [...root.querySelectorAll(query)]);
    const blocks = all("[data-streamdown=mermaid-block]");
    const blank = blocks.find((block) => !block.querySelector("svg[aria-roledescription]") && !block.textContent.includes("Mermaid Error:"));
    blank?.scrollIntoView({ block: "center" });
    return !blank && blocks.length >= want.diagrams && all(".katex, .katex-error").length >= want.formulas;
  }, [selector, { diagrams, formulas }], { polling: 250 });
}

/**
 * The toasts shown on the page and the controls any of them lies over, named by test id, title or
 * text: a toast covers content, never a control. Controls inside a toast are its own.
 */
export const coveredControls = (page) => page.evaluate(() => {
  const toasts = [...document.querySelectorAll("[data-testid=toast]")].map((el) => el.getBoundingClientRect());
  const controls = [...document.querySelectorAll("button, input, textarea, [role=radio], [data-testid=resize-handle]")]
    .filter((el) => !el.closest("[data-testid=toast]") && el.getClientRects().length > 0);
  const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  return {
    toasts: toasts.length,
    covered: controls.filter((el) => toasts.some((t) => overlaps(t, el.getBoundingClientRect())))
      .map((el) => el.getAttribute("data-testid") ?? el.getAttribute("title") ?? el.textContent),
  };
});

/** Waits until every toast on the page has faded fully in. */
export const toastsShown = (page) => page.waitForFunction(() =>
  [...document.querySelectorAll("[data-testid=toast]")].every((el) => getComputedStyle(el).opacity === "1"), null, { polling: 50 });
