import assert from "node:assert/strict";
import { fileURLToPath } from "node:url";
import { describe, it } from "node:test";
import { browserPerFile, openView } from "./harness.mjs";

const SHOTS = fileURLToPath(new URL("../test-results/settings/", import.meta.url));
const shared = browserPerFile(SHOTS);

const PANEL = { label: "panel", route: "#/panel", view: "PanelWindow", size: { width: 900, height: 600 } };
const open = (options = {}) => openView(shared.context, shared.origin, { ...PANEL, ...options });
const calls = (page, cmd) => page.evaluate((c) => window.__vornMock.calls.filter((x) => x.cmd === c).map((x) => x.args), cmd);
const waitForCall = (page, cmd) => page.waitForFunction((c) => window.__vornMock.calls.some((x) => x.cmd === c), cmd);
const tab = (page, name) => page.locator(`nav [data-tab=${name}]`).click();
const row = (page, field) => page.locator(`[data-testid=shortcut-row][data-field=${field}]`);
const pills = (page, field) => row(page, field).locator("kbd").allTextContents();
const toastTexts = (page) => page.getByTestId("toast-stack").allTextContents();

describe("settings panel", () => {
  for (const language of ["en", "fr"]) {
    for (const scheme of ["light", "dark"]) {
      it(`every tab in ${language}, ${scheme}`, async () => {
        const page = await open({ language, scheme, answers: { get_auth_state: { isAuthenticated: true, token: null }, get_resume_status: { fileName: "cv-2026.pdf", updatedAt: 0, thumbnail: null } } });
        for (const name of ["settings", "styles", "shortcuts", "account"]) {
          await tab(page, name);
          await page.locator(`[data-testid=panel-content][data-tab=${name}]`).waitFor();
          await page.getByTestId(`${name}-tab`).waitFor();
          if (name === "settings") await page.getByTestId("resume-file").waitFor();
          await page.evaluate(() => (document.body.style.background = "#1f2430"));
          await page.screenshot({ path: `${SHOTS}${name}-${language}-${scheme}.png` });
        }
        assert.deepEqual(page.errors, []);
        await page.close();
      });
    }
  }

  it("shortcuts tab keeps the Wayland notice, on a Wayland session only", async () => {
    for (const [language, session] of [["en", "wayland"], ["fr", "wayland"], ["en", "x11"]]) {
      const page = await open({ language, scheme: "light", answers: { get_permissions_status: { screen: "granted", accessibility: "granted", platform: "linux", sessionType: session } } });
      await tab(page, "shortcuts");
      await page.getByTestId("shortcuts-tab").waitFor();
      if (session === "wayland") {
        await page.getByTestId("wayland-notice").waitFor();
        await page.screenshot({ path: `${SHOTS}shortcuts-wayland-${language}-light.png` });
      } else {
        await waitForCall(page, "get_permissions_status");
        assert.equal(await page.getByTestId("wayland-notice").count(), 0);
      }
      await page.close();
    }
  });

  it("reopens on the tab last chosen, and on the settings tab for an unknown one", async () => {
    // Once per test page: a reload keeps what the panel stored.
    const page = await open({ init: [() => sessionStorage.getItem("seeded") || (sessionStorage.setItem("seeded", "1"), localStorage.setItem("panel-last-tab", "activity")), null] });
    assert.equal(await page.getByTestId("panel-content").getAttribute("data-tab"), "settings");
    await tab(page, "shortcuts");
    await page.reload();
    await page.getByTestId("shortcuts-tab").waitFor();
    await page.close();
  });

  it("settings tab: notch style only with a notch, language, auto-delete, reset re-registers the hot keys", async () => {
    const page = await open({ init: [() => localStorage.setItem("panel-last-tab", "settings"), null] });
    assert.equal(await page.getByTestId("notch-mode").count(), 0);
    await page.getByTestId("settings-tab").locator("select").first().selectOption("de");
    await page.waitForFunction(() => JSON.parse(localStorage.getItem("vorn-app-settings")).appLanguage === "de");
    await page.getByTestId("settings-tab").locator("select").nth(1).selectOption("7");
    await page.waitForFunction(() => window.__vornMock.calls.some((c) => c.cmd === "cleanup_old_notes" && c.args.autoDeleteDays === 7));

    await page.getByTestId("reset-section").locator("button").click();
    await page.getByTestId("confirm-dialog").locator("button").last().click();
    await page.waitForFunction(() => window.__vornMock.calls.filter((c) => c.cmd === "register_app_shortcut").length === 13);
    const registered = await calls(page, "register_app_shortcut");
    assert.deepEqual(registered.find((r) => r.shortcutType === "listen"), { shortcutType: "listen", accelerator: "CommandOrControl+Shift+L" });
    await page.getByTestId("toast-stack").getByText("Settings reset to defaults.").waitFor();
    assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem("vorn-app-settings")).appLanguage), "en");
    await page.close();

    const withNotch = await open({ answers: { has_notch: true }, init: [() => localStorage.setItem("panel-last-tab", "settings"), null] });
    await withNotch.getByTestId("notch-mode").selectOption("both");
    await withNotch.waitForFunction(() => JSON.parse(localStorage.getItem("vorn-app-settings")).notchNotificationMode === "both");
    await withNotch.close();
  });

  it("shortcuts tab: a refused capture keeps the old keys and says why; an accepted one is registered", async () => {
    const page = await open({ init: [() => localStorage.setItem("panel-last-tab", "shortcuts"), null] });
    assert.deepEqual(await pills(page, "shortcutListen"), ["Ctrl", "Shift", "L"]);
    assert.deepEqual(await pills(page, "shortcutOpacityUp"), ["Ctrl", "Shift", "↑"]);

    const capture = async (keys) => {
      await row(page, "shortcutListen").getByTestId("shortcut-value").click();
      await row(page, "shortcutListen").getByTestId("shortcut-capture").press(keys);
    };
    for (const [keys, reason] of [["Control+q", "🚫 Reserved system shortcut"], ["Alt+Tab", "🚫 Reserved system shortcut"], ["Control+Shift+n", "⚠️ Shortcut already in use"]]) {
      await capture(keys);
      await row(page, "shortcutListen").getByTestId("shortcut-problem").getByText(reason).waitFor();
      await page.getByTestId("toast-stack").getByText(reason).first().waitFor();
      // The row ends its capture by itself and still shows the keys it had.
      await row(page, "shortcutListen").getByTestId("shortcut-value").waitFor();
      assert.deepEqual(await pills(page, "shortcutListen"), ["Ctrl", "Shift", "L"]);
    }
    assert.deepEqual(await calls(page, "register_app_shortcut"), []);

    await capture("Control+Shift+k");
    await waitForCall(page, "register_app_shortcut");
    assert.deepEqual(await calls(page, "register_app_shortcut"), [{ shortcutType: "listen", accelerator: "Control+Shift+K" }]);
    assert.deepEqual(await pills(page, "shortcutListen"), ["Ctrl", "Shift", "K"]);

    // The native side refuses: the previous keys come back and the toast carries its reason.
    await page.evaluate(() => window.__vornMock.fail("register_app_shortcut", "Shortcut Control+Shift+J is taken by another application"));
    await capture("Control+Shift+j");
    await page.getByTestId("toast-stack").getByText("Shortcut Control+Shift+J is taken by another application").waitFor();
    assert.deepEqual(await pills(page, "shortcutListen"), ["Ctrl", "Shift", "K"]);
    assert.ok((await toastTexts(page)).length > 0);
    assert.equal(await page.getByTestId("help-shortcut").locator("kbd").textContent(), "Ctrl+/");
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("settings tab: the download's progress moves the status and the bar", async () => {
    const page = await open({ answers: { check_for_update: { available: true, version: "1.2.0", body: null } }, init: [() => localStorage.setItem("panel-last-tab", "settings"), null] });
    // The download runs until the restart: its promise stays open.
    await page.evaluate(() => window.__vornMock.answer("install_update", () => new Promise(() => {})));
    const section = page.getByTestId("update-section");
    await section.getByRole("button", { name: "Check for updates" }).click();
    await section.getByRole("button", { name: "Download Update" }).click();
    await section.getByTestId("update-status").getByText("Starting download…").waitFor();
    const progress = async (payload, text, width) => {
      // As the native side sends it: to every page, the percentage in a record.
      await page.evaluate((p) => window.__vornMock.emitNative("update:progress", p), payload);
      await section.getByTestId("update-status").getByText(text).waitFor();
      assert.equal(await section.getByTestId("update-progress").evaluate((bar) => bar.style.width), width);
    };
    await progress({ percent: 42 }, "Downloading update… 42%", "42%");
    // Without a known length the download reports no percentage: the bar keeps its place.
    await progress({ percent: null }, "Downloading update… 42%", "42%");
    await progress({ percent: 100 }, "Downloading update… 100%", "100%");
    await page.evaluate(() => window.__vornMock.emitNative("update:ready", null));
    await section.getByTestId("update-status").getByText("Update installed. Please restart to apply.").waitFor();
    assert.deepEqual(page.errors, []);
    await page.close();
  });
  // The prompt of a capture is twice as long in some languages as in English; it shows whole.
  for (const language of ["fr", "pt", "fa"]) {
    it(`shortcuts tab: the capture's prompt shows whole in ${language}`, async () => {
      const page = await open({ language, init: [() => localStorage.setItem("panel-last-tab", "shortcuts"), null] });
      await row(page, "shortcutListen").getByTestId("shortcut-value").click();
      const field = row(page, "shortcutListen").getByTestId("shortcut-capture");
      const { text, room, prompt } = await field.evaluate((el) => {
        const style = getComputedStyle(el);
        const pen = document.createElement("canvas").getContext("2d");
        pen.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
        return { prompt: el.placeholder, text: pen.measureText(el.placeholder).width,
          room: el.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) };
      });
      assert.ok(prompt.length > 20, prompt);
      assert.ok(text <= room + 0.5, `"${prompt}" is ${text} px wide in ${room} px`);
      await page.evaluate(() => (document.body.style.background = "#1f2430"));
      await page.screenshot({ path: `${SHOTS}shortcut-capture-${language}.png` });
      await page.close();
    });
  }

  it("account tab: sign-out closes the panel through the panel command, never the window's own close", async () => {
    const page = await open({ answers: { get_auth_state: { isAuthenticated: true, token: null } }, init: [() => localStorage.setItem("panel-last-tab", "account"), null] });
    await page.getByTestId("account-tab").getByText("Sign out").click();
    await page.getByTestId("confirm-dialog").locator("button").last().click();
    await waitForCall(page, "close_panel_window");
    assert.equal((await calls(page, "sign_out")).length, 1);
    assert.deepEqual(await calls(page, "plugin:window|close"), []);
    await page.close();
  });

  it("account tab: a double click restarts the tutorial once, and the button says it is opening meanwhile", async () => {
    const page = await open({ init: [() => localStorage.setItem("panel-last-tab", "account"), null] });
    await page.evaluate(() => window.__vornMock.answer("close_panel_window", () => new Promise((resolve) => (window.__releaseClose = () => resolve(null)))));
    await page.getByTestId("account-tab").getByRole("button", { name: "Restart tutorial" }).dblclick();
    await page.getByTestId("account-tab").getByRole("button", { name: "Opening..." }).waitFor();
    await page.evaluate(() => window.__releaseClose());
    await page.getByTestId("account-tab").getByRole("button", { name: "Restart tutorial" }).waitFor();
    const restarts = (await calls(page, "plugin:event|emit")).filter((a) => a.event === "tutorial:restart");
    assert.equal(restarts.length, 1);
    assert.equal((await calls(page, "close_panel_window")).length, 1);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("styles tab: the opacity slider and the colour preview reach every window through theme sync", async () => {
    const page = await open({ init: [() => localStorage.setItem("panel-last-tab", "styles"), null] });
    const sync = () => page.evaluate(() => window.__vornMock.calls.filter((c) => c.cmd === "plugin:event|emit" && c.args.event === "theme-sync").map((c) => c.args.payload));
    await page.getByTestId("styles-tab").getByLabel("Background opacity").fill("0");
    await page.getByTestId("opacity-value").getByText("0%").waitFor();
    await page.waitForFunction(() => window.__vornMock.calls.some((c) => c.args?.event === "theme-sync" && c.args.payload.backgroundOpacity === 0));

    await page.getByTestId("styles-tab").locator("button", { hasText: "Customize colors" }).last().click();
    await page.getByTestId("preview-banner").waitFor();
    await page.getByTestId("color-dialog").getByLabel("Background (hex)").fill("#123456");
    await page.waitForFunction(() => document.documentElement.style.getPropertyValue("--theme-background") === "#123456");
    assert.ok((await sync()).some((p) => p.currentTheme.colors.background === "#123456"));
    await page.getByTestId("color-dialog").getByLabel("Theme name").fill("Ocean");
    await page.getByTestId("color-dialog").getByRole("button", { name: "Create" }).click();
    await page.locator("[data-testid=theme-card][data-active=true]", { hasText: "Ocean" }).waitFor();
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe("help, brightness and notch views", () => {
  it("help lists the shortcuts as set, with Ctrl and Not set, and Escape closes it", async () => {
    const page = await openView(shared.context, shared.origin, {
      label: "help", route: "#/help", view: "HelpWindow", size: { width: 460, height: 420 },
      init: [() => localStorage.setItem("vorn-app-settings", JSON.stringify({ appLanguage: "en", shortcutHide: "" })), null],
    });
    const keys = async (key) => page.locator(`[data-testid=help-row][data-key=${key}] [data-testid=help-keys]`).textContent();
    assert.equal(await keys("increase_interface_opacity"), "Ctrl+Shift+↑");
    assert.equal(await keys("show_hide_app"), "Not set");
    assert.equal(await keys("help_window_shortcut"), "Ctrl+/");
    assert.equal(await page.locator("[data-testid=help-row]").count(), 15);
    await page.evaluate(() => (document.body.style.background = "#1f2430"));
    await page.screenshot({ path: `${SHOTS}help-en.png` });
    await page.keyboard.press("Escape");
    await waitForCall(page, "open_help_window");
    await page.close();
  });

  it("brightness slider sets the background opacity of every window", async () => {
    const page = await openView(shared.context, shared.origin, {
      label: "hubbrightness", route: "#/hubbrightness", view: "HubBrightnessWindow", size: { width: 240, height: 40 },
      init: [() => localStorage.removeItem("vorn-theme-storage"), null],
    });
    assert.equal(await page.getByTestId("brightness-value").textContent(), "20%");
    await page.getByLabel("Background opacity").fill("0");
    await page.getByTestId("brightness-value").getByText("0%").waitFor();
    await page.waitForFunction(() => window.__vornMock.calls.some((c) => c.args?.event === "theme-sync" && c.args.payload.backgroundOpacity === 0));
    await page.waitForFunction(() => document.documentElement.getAttribute("data-background-opacity") === "0");
    await page.evaluate(() => (document.body.style.background = "#1f2430"));
    await page.screenshot({ path: `${SHOTS}brightness.png` });
    // Another window's change moves this slider too.
    await page.evaluate(() => window.__vornMock.emitNative("theme-sync", { currentTheme: { id: "dark", name: "Dark", isDefault: true, colors: {} }, currentMode: "dark", backgroundOpacity: 55, customThemes: [], sourceId: "other" }));
    await page.getByTestId("brightness-value").getByText("55%").waitFor();
    await page.close();
  });

  it("notch bubble shows the newest notification, takes clicks while shown, and a click hides it", async () => {
    const page = await openView(shared.context, shared.origin, { label: "notch", route: "#/notch", view: "NotchNotification", size: { width: 400, height: 80 } });
    await page.evaluate(() => window.__vornMock.emitNative("notch:notification", { message: "First", notifType: "success", durationMs: 60000 }));
    await page.evaluate(() => window.__vornMock.emitNative("notch:notification", { message: "Recording saved", notifType: "surprise", durationMs: 60000 }));
    await page.locator("[data-testid=notch-bubble][data-visible=true]").waitFor();
    assert.equal(await page.getByTestId("notch-message").textContent(), "Recording saved");
    await page.locator("[data-testid=notch-bubble][data-settled=true]").waitFor();
    assert.equal(await page.getByTestId("notch-message").evaluate((m) => m.scrollWidth <= m.clientWidth), true, "the message is cut");
    await page.screenshot({ path: `${SHOTS}notch-bubble.png` });
    await page.getByTestId("notch-bubble").click();
    await page.locator("[data-testid=notch-bubble][data-visible=false]").waitFor();
    assert.deepEqual((await calls(page, "set_notch_interactive")).map((a) => a.interactive), [true, true, false]);
    await page.close();
  });
});
