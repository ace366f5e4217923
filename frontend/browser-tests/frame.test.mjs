import assert from "node:assert/strict";
import { before, describe, it } from "node:test";
import { browserPerFile, openWindow } from "./harness.mjs";

const shared = browserPerFile();

const waitFor = (page, fn, arg) => page.waitForFunction(fn, arg);

describe("two windows", () => {
  it("share the theme through theme-sync and its storage", async () => {
    const panel = await openWindow(shared.context, shared.origin, "panel", "#/panel");
    const listen = await openWindow(shared.context, shared.origin, "listen", "#/listen");
    await waitFor(listen, () => document.documentElement.getAttribute("data-background-opacity") === "20");
    // The opacity shortcut reaches only the panel page here; the listen page must follow through theme-sync.
    await panel.evaluate(() => window.__vornDispatch({ event: "toggle-background-opacity", payload: null, target: null }));
    await waitFor(panel, () => document.documentElement.getAttribute("data-background-opacity") === "90");
    await waitFor(listen, () => document.documentElement.getAttribute("data-background-opacity") === "90");
    await waitFor(listen, () => document.documentElement.style.getPropertyValue("--theme-card") !== "");
    const stored = await listen.evaluate(() => JSON.parse(localStorage.getItem("vorn-theme-storage")).state.backgroundOpacity);
    assert.equal(stored, 90);
    await panel.close();
    await listen.close();
  });

  it("share the interface language through storage and the settings channel", async () => {
    const main = await openWindow(shared.context, shared.origin, "main", "#/");
    const notes = await openWindow(shared.context, shared.origin, "notes", "#/notes");
    // Another window writes the record, as the settings panel does; the storage event reaches the others.
    await main.evaluate(() => {
      const record = JSON.parse(localStorage.getItem("vorn-app-settings") ?? "{}");
      localStorage.setItem("vorn-app-settings", JSON.stringify({ ...record, appLanguage: "fa" }));
    });
    await waitFor(notes, () => document.documentElement.dir === "rtl");
    // The notes page adopted it and announced it on the channel, so the writer's page follows too.
    await waitFor(main, () => document.documentElement.dir === "rtl");
    await main.evaluate(() => new BroadcastChannel("vorn-settings-sync").postMessage({ type: "language-change", language: "en" }));
    await waitFor(notes, () => document.documentElement.dir === "ltr");
    await waitFor(main, () => document.documentElement.dir === "ltr");
    const language = await main.evaluate(() => JSON.parse(localStorage.getItem("vorn-app-settings")).appLanguage);
    assert.equal(language, "en");
    await main.close();
    await notes.close();
  });

  it("the boot script sets the direction from storage before any module runs", async () => {
    const page = await shared.context.newPage();
    await page.goto(`${shared.origin}/index.html#/help`);
    await page.evaluate(() => localStorage.setItem("vorn-app-settings", JSON.stringify({ appLanguage: "fa" })));
    await page.route("**/assets/main-*.js", (route) => route.abort());
    await page.reload();
    assert.equal(await page.evaluate(() => document.documentElement.dir), "rtl");
    await page.evaluate(() => localStorage.removeItem("vorn-app-settings"));
    await page.close();
  });
});

describe("events between windows", () => {
  it("an event for one window reaches only that window's page, global listeners included", async () => {
    const input = await openWindow(shared.context, shared.origin, "input", "#/input");
    const context = await openWindow(shared.context, shared.origin, "context", "#/context");
    const register = (page) => page.evaluate(async () => {
      window.heard = [];
      await window.__vornBridge.listenWindow("text-chat-chunk", (e) => window.heard.push(["window", e.payload]));
      await window.__vornBridge.listen("text-chat-chunk", (e) => window.heard.push(["global", e.payload]));
    });
    await register(input);
    await register(context);
    await context.evaluate(() => window.__vornBridge.emitTo("input", "text-chat-chunk", "for input"));
    await context.evaluate(() => window.__vornBridge.emit("text-chat-chunk", "for all"));
    await waitFor(context, () => window.heard.length === 2);
    await waitFor(input, () => window.heard.length === 4);
    assert.deepEqual(await input.evaluate(() => window.heard), [
      ["window", "for input"], ["global", "for input"], ["window", "for all"], ["global", "for all"],
    ]);
    assert.deepEqual(await context.evaluate(() => window.heard), [["window", "for all"], ["global", "for all"]]);
    await input.close();
    await context.close();
  });

  it("refuses what the app refuses, with its texts", async () => {
    const page = await openWindow(shared.context, shared.origin, "main", "#/");
    const results = await page.evaluate(async () => {
      const texts = [];
      for (const cmd of ["no_such_command", "plugin:window|set_focus"]) {
        await window.__vornBridge.invoke(cmd).catch((e) => texts.push(e));
      }
      return texts;
    });
    assert.deepEqual(results, ["Command no_such_command not found", "Command plugin:window|set_focus not allowed by ACL"]);
    await page.close();
  });
});

describe("render errors", () => {
  it("a view that fails to load shows its boundary panel; other windows keep working", async () => {
    const page = await shared.context.newPage();
    await page.route("**/assets/ListenWindow-*.js", (route) => route.abort());
    await page.goto(`${shared.origin}/index.html#/listen`);
    await page.getByText("Oops! Quelque chose s'est mal passé").waitFor();
    await page.getByText("Recharger l'application").waitFor();
    const main = await openWindow(shared.context, shared.origin, "main", "#/");
    await main.locator('[data-view="HUB"]').waitFor();
    await page.close();
    await main.close();
  });
});
