import assert from "node:assert/strict";
import { it } from "node:test";
import { browserPerFile } from "./harness.mjs";

const shared = browserPerFile();

// What the native init script provides: the message handler with reply, the event entry point, the label.
function nativeSide() {
  window.__sent = [];
  Object.defineProperty(window, "__vornWindowLabel", { value: "main", writable: false });
  Object.defineProperty(window, "__vornDispatch", {
    value: (e) => window.dispatchEvent(new CustomEvent("vorn:event", { detail: e })),
    writable: false,
  });
  window.webkit = {
    messageHandlers: {
      vorn: {
        postMessage: async (text) => {
          window.__sent.push(text);
          const { cmd } = JSON.parse(text);
          if (cmd === "has_notch") return "false";
          if (cmd === "cleanup_old_notes") throw new Error("database is locked");
          // A returning user's start: the onboarding checks the update and goes on to the bar.
          if (cmd === "get_settings") return JSON.stringify({ hasSeenTutorial: true });
          if (cmd === "get_auth_state") return JSON.stringify({ isAuthenticated: true, token: null });
          if (cmd === "get_microphone_status") return JSON.stringify("granted");
          if (cmd === "open_update_window") {
            setTimeout(() => window.__vornDispatch({ event: "update:onboarding-complete", payload: null, target: null }));
          }
          return "null";
        },
      },
    },
  };
}

it("in the app the page speaks the wire format through the message handler, never loading the mock", async () => {
  const page = await shared.context.newPage();
  const requested = [];
  const logged = [];
  page.on("request", (r) => requested.push(r.url()));
  page.on("console", (m) => logged.push(m.text()));
  await page.addInitScript(nativeSide);
  await page.goto(`${shared.origin}/index.html#/`);
  await page.locator('[data-view="HUB"]').waitFor();
  const sent = await page.evaluate(() => window.__sent.map((t) => JSON.parse(t)));
  assert.ok(sent.some((m) => m.cmd === "cleanup_old_notes" && m.args.autoDeleteDays === 30));
  assert.ok(sent.some((m) => m.cmd === "plugin:window|set_size" && m.args.width === 420 && m.args.label === "main"));
  assert.ok(logged.some((line) => line.includes("[useAppInit] Failed to cleanup old notes:")));
  assert.ok(!requested.some((url) => url.includes("mockTransport")));

  // A native event reaches the page through __vornDispatch; the page answers with a theme-sync broadcast.
  await page.evaluate(() => window.__vornDispatch({ event: "toggle-background-opacity", payload: null, target: null }));
  await page.waitForFunction(() => document.documentElement.getAttribute("data-background-opacity") === "90");
  const sync = await page.evaluate(() => window.__sent.map((t) => JSON.parse(t)).filter((m) => m.cmd === "plugin:event|emit").at(-1));
  assert.equal(sync.args.event, "theme-sync");
  assert.equal(sync.args.payload.backgroundOpacity, 90);
  await page.close();
});
