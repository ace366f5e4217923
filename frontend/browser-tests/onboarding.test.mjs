import assert from "node:assert/strict";
import { fileURLToPath } from "node:url";
import { describe, it } from "node:test";
import { browserPerFile, openView } from "./harness.mjs";

const SHOTS = fileURLToPath(new URL("../test-results/onboarding/", import.meta.url));
const shared = browserPerFile(SHOTS);

const FRESH = {
  get_settings: { hasSeenTutorial: false, audioSource: "mic", qualityMode: "balanced", alwaysOnTop: true, autoDeleteDays: 30, enableNotifications: true },
  get_auth_state: { isAuthenticated: false, token: null },
  get_permissions_status: { screen: "granted", accessibility: "granted", platform: "linux", sessionType: "x11" },
  get_microphone_status: "restricted",
};
const SCREEN = { width: 1440, height: 900 };
const COMBOS = [["en", "light"], ["en", "dark"], ["fr", "light"], ["fr", "dark"], ["fa", "dark"]];
// What each demonstration shows at its fullest: the screenshot waits for that phase.
const FULLEST = { listen: "done", "vision-live": "done", "ask-live": "done", "notes-automatic": "shown", "notes-manual": "detail" };
const DEMO = { listen: "demo-listen", "vision-live": "demo-vision", "ask-live": "demo-ask", "notes-automatic": "demo-notes-automatic", "notes-manual": "demo-notes-manual" };

const commands = (page) => page.evaluate(() => window.__vornMock.calls.map((c) => c.cmd));
// Also right after a reload, before the new page has set up its mock.
const waitForCall = (page, cmd) => page.waitForFunction((c) => window.__vornMock?.calls.some((x) => x.cmd === c), cmd);
const emitted = (page, event) => page.evaluate((e) => window.__vornMock.calls.filter((c) => c.cmd === "plugin:event|emit" && c.args.event === e).length, event);
const native = (page, event, payload) => page.evaluate(([e, p]) => window.__vornMock.emitNative(e, p), [event, payload]);
const shoot = (page, name) => page.screenshot({ path: `${SHOTS}${name}.png`, animations: "disabled" });

/** Walks the tour step by step, pressing each step's button once; `each` runs on every step first. */
async function walkTour(page, each = async () => {}) {
  const seen = [];
  for (;;) {
    const step = await page.locator("[data-testid=tutorial-step]").getAttribute("data-step");
    seen.push(step);
    await each(step);
    if (step === "ready") return seen;
    await page.getByTestId("tutorial-next").click();
    await page.waitForFunction((s) => document.querySelector("[data-testid=tutorial-step]")?.dataset.step !== s, step);
  }
}

describe("first start", () => {
  it("walks loading, tutorial, sign-in, permissions and update to the launcher bar, keeping the user's theme", async () => {
    const page = await openView(shared.context, shared.origin, { label: "main", route: "#/", view: "LoadingScreen", size: SCREEN, answers: FRESH, fresh: true });
    await page.evaluate(() => {
      localStorage.setItem("vorn-theme-storage", JSON.stringify({ state: { currentMode: "light", currentTheme: { id: "light", colors: {} } }, version: 0 }));
    });
    const sounds = new Map();
    page.on("response", (r) => {
      const path = new URL(r.url()).pathname;
      if (path.startsWith("/sounds/")) sounds.set(path, r.headers()["content-type"]);
    });
    await page.reload();
    await page.getByTestId("tutorial").waitFor();
    const storedTheme = await page.evaluate(() => localStorage.getItem("vorn-theme-storage"));
    // The tour paints dark over the user's light theme without saving it.
    await page.waitForFunction(() => document.documentElement.classList.contains("theme-dark"));

    const steps = await walkTour(page);
    assert.deepEqual(steps, ["welcome", "listen", "vision-live", "ask-live", "notes-automatic", "notes-manual", "ready"]);
    // The welcome and the click come from the bundle.
    assert.deepEqual(Object.fromEntries(sounds), { "/sounds/homepage.mp3": "audio/mpeg", "/sounds/button.mp3": "audio/mpeg" });
    await page.getByTestId("tutorial-next").dblclick({ force: true });
    await waitForCall(page, "open_auth_window");
    const saves = await page.evaluate(() => window.__vornMock.calls.filter((c) => c.cmd === "save_settings").map((c) => c.args.settings.hasSeenTutorial));
    assert.deepEqual(saves, [true]);
    assert.equal(await page.evaluate(() => localStorage.getItem("vorn-theme-storage")), storedTheme);
    await page.waitForFunction(() => document.documentElement.classList.contains("theme-light"));

    await page.evaluate(() => window.__vornMock.answer("get_auth_state", { isAuthenticated: true, token: null }));
    await native(page, "auth:callback-success", null);
    await waitForCall(page, "open_permissions_window");
    await page.evaluate(() => window.__vornMock.emitNative("permissions:onboarding-complete"));
    await waitForCall(page, "open_update_window");
    await page.evaluate(() => window.__vornMock.emitNative("update:onboarding-complete"));
    await page.locator("[data-view=HUB]").waitFor();

    const windows = (await commands(page)).filter((c) => /^(open|close)_(auth|permissions|update)_window$/.test(c));
    assert.deepEqual(windows, [
      "open_auth_window", "close_auth_window", "open_permissions_window", "close_permissions_window", "open_update_window", "close_update_window",
    ]);
    assert.deepEqual(page.errors, []);
    await page.evaluate(() => localStorage.removeItem("vorn-theme-storage"));
    await page.close();
  });

  it("on a Wayland session every user sees the permissions step once, even with a microphone", async () => {
    const answers = {
      ...FRESH,
      get_settings: { ...FRESH.get_settings, hasSeenTutorial: true },
      get_auth_state: { isAuthenticated: true, token: "t" },
      get_microphone_status: "granted",
      get_permissions_status: { ...FRESH.get_permissions_status, sessionType: "wayland" },
    };
    const page = await openView(shared.context, shared.origin, { label: "main", route: "#/", view: "LoadingScreen", size: SCREEN, answers, fresh: true });
    await waitForCall(page, "open_permissions_window");
    assert.ok(!(await commands(page)).includes("open_update_window"));
    await page.evaluate(() => localStorage.setItem("vorn.waylandNoticeSeen", "true"));
    await page.reload();
    await waitForCall(page, "open_update_window");
    assert.ok(!(await commands(page)).includes("open_permissions_window"));
    await page.evaluate(() => localStorage.removeItem("vorn.waylandNoticeSeen"));
    await page.close();
  });

  it("a returning user skips the tour and the sign-in", async () => {
    const page = await openView(shared.context, shared.origin, { label: "main", route: "#/", view: "HUB", size: { width: 420, height: 58 } });
    const cmds = await commands(page);
    assert.ok(cmds.includes("open_update_window"));
    assert.ok(!cmds.includes("open_auth_window") && !cmds.includes("save_settings"));
    await page.close();
  });
});

describe("tutorial", () => {
  for (const [language, scheme] of COMBOS) {
    it(`every step in ${language}, ${scheme}`, async () => {
      const page = await openView(shared.context, shared.origin, { label: "main", route: "#/", view: "LoadingScreen", size: SCREEN, answers: FRESH, fresh: true, language });
      // The tour paints dark whatever the desktop prefers.
      await page.emulateMedia({ colorScheme: scheme });
      await page.getByTestId("tutorial").waitFor();
      await page.waitForFunction(() => document.documentElement.classList.contains("theme-dark"));
      await walkTour(page, async (step) => {
        if (DEMO[step]) await page.waitForFunction(([id, phase]) => document.querySelector(`[data-testid=${id}]`)?.dataset.phase === phase, [DEMO[step], FULLEST[step]]);
        // The Listen answer is shot once its bullet section has come in.
        if (step === "listen") await page.waitForFunction(() => document.querySelectorAll("[data-testid=demo-listen] li").length >= 3);
        // The manual note shows every line it was written with, with room under the last one.
        if (step === "notes-manual") {
          const note = await page.evaluate(() => {
            const text = [...document.querySelectorAll("[data-testid=demo-notes-manual] li")].at(-1).getBoundingClientRect();
            const card = document.querySelector("[data-testid=demo-notes-manual] li").closest(".overflow-hidden").getBoundingClientRect();
            return { last: text.bottom, card: card.bottom };
          });
          assert.ok(note.last + 12 <= note.card, `${language}: the note's last line ends at ${note.last}, its card at ${note.card}`);
        }
        // Offline (no media address) a demonstration stands alone, never beside an empty frame.
        assert.equal(await page.getByTestId("tutorial-video").count(), 0);
        await shoot(page, `tutorial-${step}-${language}-${scheme}`);
      });
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  it("a new language re-renders the welcome texts and turns the page right to left", async () => {
    const page = await openView(shared.context, shared.origin, { label: "main", route: "#/", view: "LoadingScreen", size: SCREEN, answers: FRESH, fresh: true });
    await page.getByTestId("tutorial").waitFor();
    const before = await page.getByTestId("tutorial-next").textContent();
    await page.getByTestId("tutorial-language").selectOption("fa");
    await page.waitForFunction(() => document.documentElement.dir === "rtl");
    await page.waitForFunction((b) => {
      const now = document.querySelector("[data-testid=tutorial-next]")?.textContent;
      return now && now !== b && !/[#$%&+*<>]/.test(now);
    }, before);
    await shoot(page, "tutorial-welcome-fa-dark");
    await page.close();
  });
});

const openStepWindow = (label, { language = "en", scheme = "dark", answers = {}, size = { width: 440, height: 480 } } = {}) =>
  openView(shared.context, shared.origin, { label, route: `#/${label}`, view: label === "auth" ? "AuthComponent" : label === "permissions" ? "PermissionComponent" : "UpdateWindowRoute", size, answers, language, scheme });

describe("sign-in window", () => {
  it("waits for the browser with the address to open by hand, offers a retry after 8 s and says at 30 s that it timed out", async () => {
    const address = "https://api.vorn.example/signin?redirect=electron";
    const auth = await openStepWindow("auth", { answers: { sign_in: address } });
    await auth.clock.install();
    await auth.reload();
    await auth.locator("[data-view=AuthComponent]").waitFor();
    const button = auth.getByTestId("auth-sign-in");
    await button.click();
    await auth.waitForFunction(() => document.querySelector("[data-testid=auth-sign-in]")?.textContent === "Waiting for browser...");
    assert.equal(await button.isDisabled(), true);
    assert.equal(await auth.getByTestId("auth-retry").count(), 0);
    await auth.getByTestId("auth-address").waitFor();
    assert.equal(await auth.getByTestId("auth-address-text").textContent(), address);
    await auth.context().grantPermissions(["clipboard-read", "clipboard-write"]);
    await auth.getByTestId("auth-address-copy").click();
    await auth.waitForFunction(() => document.querySelector("[data-testid=auth-address-copy]")?.textContent === "Copied");
    assert.equal(await auth.evaluate(() => navigator.clipboard.readText()), address);
    await auth.clock.fastForward(8_000);
    await auth.getByTestId("auth-retry").click();
    await auth.waitForFunction(() => window.__vornMock.calls.filter((c) => c.cmd === "sign_in").length === 2);
    await auth.clock.fastForward(30_000);
    await auth.waitForFunction(() => document.querySelector("[data-testid=auth-sign-in]")?.textContent === "Sign in");
    assert.equal(await button.isDisabled(), false);
    assert.equal(await auth.getByTestId("auth-notice").textContent(), "The sign-in timed out. Press Sign in to try again.");
    assert.equal(await auth.getByTestId("auth-address").count(), 0);
    await auth.close();
  });

  it("says at once that the browser could not be opened, and re-enables the button", async () => {
    const auth = await openStepWindow("auth");
    const failure = "Failed to execute child process “xdg-open” (No such file or directory)";
    await auth.evaluate((text) => window.__vornMock.fail("sign_in", text), failure);
    await auth.getByTestId("auth-sign-in").click();
    await auth.waitForFunction(() => !document.querySelector("[data-testid=auth-sign-in]").disabled && window.__vornMock.calls.some((c) => c.cmd === "sign_in"));
    assert.equal(await auth.getByTestId("auth-notice").textContent(), `Your browser could not be opened: ${failure}`);
    assert.equal(await auth.getByTestId("auth-address").count(), 0);
    await native(auth, "auth:callback-error", "The sign-in code has expired.");
    assert.equal(await auth.getByTestId("auth-error").textContent(), "The sign-in code has expired.");
    await auth.close();
  });

  it("says plainly when the desktop's keyring is out of reach", async () => {
    const unreachable = "The name org.freedesktop.secrets was not provided by any .service files";
    for (const [language, line] of [["en", /keyring can't be reached/], ["fr", /trousseau de clés/]]) {
      const auth = await openStepWindow("auth", { language, answers: { get_auth_state: { isAuthenticated: false, token: null, keychainError: unreachable } } });
      await auth.getByTestId("auth-keychain").waitFor();
      assert.match(await auth.getByTestId("auth-keychain").textContent(), line);
      assert.equal(await auth.getByTestId("auth-keychain-detail").textContent(), unreachable);
      await shoot(auth, `auth-keychain-${language}-dark`);
      await auth.close();
    }
  });

  it("holds its fullest state, a refused link, the wait, the address and the retry, in its window without scrolling", async () => {
    for (const language of ["en", "fr"]) {
      const auth = await openStepWindow("auth", { language, answers: { sign_in: "https://api.vorn.example/signin?redirect=electron" } });
      await auth.clock.install();
      await auth.reload();
      await auth.locator("[data-view=AuthComponent]").waitFor();
      await native(auth, "auth:callback-error", "Token ou code manquant dans l'URL");
      await auth.getByTestId("auth-sign-in").click();
      await auth.getByTestId("auth-address").waitFor();
      await auth.clock.fastForward(8_000);
      await auth.getByTestId("auth-retry").waitFor();
      await auth.getByTestId("auth-error").waitFor();
      const { content, room } = await auth.evaluate(() => ({ content: document.scrollingElement.scrollHeight, room: window.innerHeight }));
      assert.ok(content <= room, `${language}: ${content} px of content in a ${room} px window`);
      await shoot(auth, `auth-retry-${language}-dark`);
      await auth.close();
    }
  });

  for (const [language, scheme] of COMBOS) {
    it(`looks right in ${language}, ${scheme}`, async () => {
      const auth = await openStepWindow("auth", { language, scheme, answers: { sign_in: "https://api.vorn.example/signin?redirect=electron" } });
      await native(auth, "auth:callback-error", language === "fr" ? "Le code de connexion a expiré." : "The sign-in code has expired.");
      await auth.getByTestId("auth-error").waitFor();
      await shoot(auth, `auth-${language}-${scheme}`);
      await auth.getByTestId("auth-sign-in").click();
      await auth.waitForFunction(() => document.querySelector("[data-testid=auth-sign-in]")?.disabled);
      await auth.getByTestId("auth-address").waitFor();
      await shoot(auth, `auth-waiting-${language}-${scheme}`);
      assert.deepEqual(auth.errors, []);
      await auth.close();
    });
  }
});

describe("permissions window", () => {
  it("names a missing microphone, says what a Wayland session means, and hands over once granted", async () => {
    const page = await openStepWindow("permissions", {
      size: { width: 640, height: 720 },
      answers: { get_microphone_status: "device-not-found", get_permissions_status: { screen: "granted", accessibility: "granted", platform: "linux", sessionType: "wayland" } },
    });
    await page.getByTestId("wayland-notice").waitFor();
    assert.equal(await page.getByTestId("permission-microphone-button").textContent(), "Retry detection");
    assert.equal(await page.getByTestId("permission-microphone-status").textContent(), "No microphone detected. Connect a microphone, then retry.");
    assert.match(await page.getByTestId("wayland-notice").textContent(), /X11 session/);
    await page.evaluate(() => window.__vornMock.answer("get_microphone_status", "granted"));
    await page.getByTestId("permissions-refresh").click();
    // Granted, but the Wayland notice waits until the user has read it.
    await page.waitForFunction(() => document.querySelector("[data-testid=permissions-continue]")?.textContent === "Continue");
    assert.equal(await emitted(page, "permissions:onboarding-complete"), 0);
    await page.getByTestId("permissions-continue").click();
    await page.waitForFunction(() => window.__vornMock.calls.some((c) => c.cmd === "plugin:event|emit" && c.args.event === "permissions:onboarding-complete"));
    assert.equal(await emitted(page, "permissions:onboarding-complete"), 1);
    assert.equal(await page.evaluate(() => localStorage.getItem("vorn.waylandNoticeSeen")), "true");
    await page.evaluate(() => localStorage.removeItem("vorn.waylandNoticeSeen"));
    await page.close();
  });

  it("without a sound server says so, says what to check when no sound settings exist, and lets the user go on", async () => {
    const page = await openStepWindow("permissions", {
      size: { width: 640, height: 720 },
      answers: { get_microphone_status: "restricted", request_microphone_access: false, open_settings_pane: false, get_permissions_status: { screen: "granted", accessibility: "granted", platform: "linux", sessionType: "x11" } },
    });
    await page.getByTestId("permission-microphone-status").waitFor();
    assert.match(await page.getByTestId("permission-microphone-status").textContent(), /^No microphone is available: the sound server offers no input source/);
    assert.equal(await page.getByTestId("wayland-notice").count(), 0);
    await page.getByTestId("permission-microphone-button").click();
    await page.waitForFunction(() => document.querySelector("[data-testid=permission-microphone-status]")?.textContent.startsWith("No sound settings program was found."));
    await shoot(page, "permissions-no-microphone-en-dark");
    await page.evaluate(() => window.__vornMock.answer("open_settings_pane", true));
    await page.getByTestId("permission-microphone-button").click();
    await page.waitForFunction(() => document.querySelector("[data-testid=permission-microphone-status]")?.textContent === "Sound settings opened: check that a microphone is selected and not muted.");
    assert.equal(await emitted(page, "permissions:onboarding-complete"), 0);
    assert.equal(await page.getByTestId("permissions-continue").textContent(), "Continue without a microphone");
    await page.getByTestId("permissions-continue").click();
    await page.waitForFunction(() => window.__vornMock.calls.some((c) => c.cmd === "plugin:event|emit" && c.args.event === "permissions:onboarding-complete"));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  for (const [language, scheme] of COMBOS) {
    it(`looks right in ${language}, ${scheme}`, async () => {
      const page = await openStepWindow("permissions", {
        language, scheme, size: { width: 640, height: 720 },
        answers: { get_microphone_status: "restricted", get_permissions_status: { screen: "granted", accessibility: "granted", platform: "linux", sessionType: "wayland" } },
      });
      await page.getByTestId("wayland-notice").waitFor();
      await shoot(page, `permissions-${language}-${scheme}`);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

describe("update window", () => {
  const OFFER = { check_for_update: { available: true, version: "1.3.0", body: "Faster answers" } };
  const startInstall = async (page) => {
    await page.evaluate(() => window.__vornMock.answer("install_update", () => new Promise(() => {})));
    await page.getByTestId("update-install").click();
    await page.getByTestId("update-progress").waitFor();
  };

  it("offers an update, then shows its download with a length", async () => {
    const page = await openStepWindow("update", { answers: OFFER, size: { width: 560, height: 680 } });
    await page.getByTestId("update-prompt").waitFor();
    await waitForCall(page, "show_update_window");
    assert.equal(await emitted(page, "update:found"), 1);
    assert.equal(await page.getByTestId("update-title").textContent(), "Vorn v1.3.0 available");
    await startInstall(page);
    await native(page, "update:progress", { percent: 42.4 });
    await page.waitForFunction(() => document.querySelector("[data-testid=update-percent]")?.textContent === "42%");
    assert.equal(await page.getByTestId("update-description").textContent(), "Downloading... 42%");
    await shoot(page, "update-downloading-en-dark");
    await native(page, "update:ready", null);
    await page.waitForFunction(() => document.querySelector("[data-testid=update-install]")?.textContent === "Restart and install");
    await page.close();
  });

  it("without a length the download shows no number", async () => {
    const page = await openStepWindow("update", { answers: OFFER, size: { width: 560, height: 680 } });
    await startInstall(page);
    await native(page, "update:progress", { percent: null });
    await page.waitForFunction(() => document.querySelector("[data-testid=update-progress]")?.dataset.percent === "unknown");
    assert.equal(await page.getByTestId("update-percent").count(), 0);
    await page.close();
  });

  it("a full disk gets its own message", async () => {
    const page = await openStepWindow("update", { answers: OFFER, size: { width: 560, height: 680 } });
    await page.evaluate(() => window.__vornMock.fail("install_update", "write failed: No Space Left On Device"));
    await page.getByTestId("update-install").click();
    await page.getByText("Not enough disk space to install the update. Free up some space and try again.").waitFor();
    assert.equal(await page.getByTestId("update-install").isDisabled(), false);
    await page.close();
  });

  it("an install that fails can be left for later, and the onboarding goes on without it", async () => {
    const page = await openStepWindow("update", { answers: OFFER, size: { width: 560, height: 680 } });
    await page.getByTestId("update-prompt").waitFor();
    assert.equal(await page.getByTestId("update-ask-later").count(), 0);
    const denied = "cannot create /home/user/.local/lib/.vorn-staging: Permission denied";
    await page.evaluate((text) => window.__vornMock.fail("install_update", text), denied);
    await page.getByTestId("update-install").click();
    await page.getByText(`Update failed: ${denied}. Please try again.`).waitFor();
    await shoot(page, "update-failed-en-dark");
    assert.equal(await emitted(page, "update:onboarding-complete"), 0);
    await page.getByTestId("update-ask-later").click();
    await page.waitForFunction(() => window.__vornMock.calls.some((c) => c.cmd === "plugin:event|emit" && c.args.event === "update:onboarding-complete"));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("no update: the window stays hidden and the onboarding goes on", async () => {
    const page = await openStepWindow("update", { answers: { check_for_update: { available: false, version: null, body: null } } });
    await page.waitForFunction(() => window.__vornMock.calls.some((c) => c.cmd === "plugin:event|emit" && c.args.event === "update:onboarding-complete"));
    assert.ok(!(await commands(page)).includes("show_update_window"));
    await page.close();
  });

  for (const [language, scheme] of COMBOS) {
    it(`looks right in ${language}, ${scheme}`, async () => {
      const page = await openStepWindow("update", { language, scheme, answers: OFFER, size: { width: 560, height: 680 } });
      await page.getByTestId("update-prompt").waitFor();
      await shoot(page, `update-${language}-${scheme}`);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});
