import { beforeEach, describe, expect, it, vi } from "vitest";
import { setTransport } from "../bridge/bridge";
import { createMockTransport, type MockTransport } from "../bridge/mockTransport";
import { SETTINGS_CHANNEL } from "../lib/settingsChannel";
import { normalizeAccelerator } from "./accelerator";
import { DEFAULT_SETTINGS, restoreSettings } from "./settingsRecord";
import { settingsStore } from "./settingsStore";

const KEY = "vorn-app-settings";
let mock: MockTransport;
const stored = () => JSON.parse(localStorage.getItem(KEY) ?? "null") as Record<string, unknown>;
const saved = () => mock.calls.filter((c) => c.cmd === "save_settings").map((c) => c.args.settings as Record<string, unknown>);

beforeEach(() => {
  localStorage.clear();
  settingsStore.setState({ ...DEFAULT_SETTINGS });
  mock = createMockTransport("panel");
  setTransport(mock);
  vi.restoreAllMocks();
});

describe("loadSettings", () => {
  it.each([
    [{ shortcutAnswer: "CommandOrControl+Shift+A" }, { shortcutAnswer: "CommandOrControl+Shift+I" }],
    [{ shortcutAnswer: "CommandOrControl+Shift+R" }, { shortcutAnswer: "CommandOrControl+Shift+I" }],
    [{ shortcutContext: "CommandOrControl+Shift+C" }, { shortcutContext: "CommandOrControl+Shift+V" }],
    [{ askModelChoice: "claude", visionModelChoice: "claude-fast" }, { askModelChoice: "gpt", visionModelChoice: "claude-fast" }],
    [{ autoDeleteDays: "7", alwaysOnTop: false }, { autoDeleteDays: 30, alwaysOnTop: false }],
  ])("repairs %j", (input, expected) => {
    expect(restoreSettings(input)).toMatchObject(expected);
  });

  it("falls back to the defaults on a broken record", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    localStorage.setItem(KEY, "{not json");
    settingsStore.setState({ appLanguage: "de" });
    settingsStore.getState().loadSettings();
    expect(settingsStore.getState().appLanguage).toBe("en");
  });
});

describe("saveSettings", () => {
  it("merges with what another window stored instead of overwriting it", () => {
    settingsStore.getState().loadSettings();
    // Another window changes a field this page's copy does not know about yet.
    localStorage.setItem(KEY, JSON.stringify({ ...DEFAULT_SETTINGS, qualityMode: "precise" }));
    settingsStore.getState().saveSettings({ appLanguage: "de" });
    expect(stored()).toMatchObject({ qualityMode: "precise", appLanguage: "de" });
    expect(Object.keys(stored()).every((k) => typeof (stored() as Record<string, unknown>)[k] !== "function")).toBe(true);
  });

  it("mirrors to the native side what the other window stored, not this page's stale copy", async () => {
    localStorage.setItem(KEY, JSON.stringify({ ...DEFAULT_SETTINGS, qualityMode: "precise" }));
    expect(await settingsStore.getState().setAlwaysOnTop(false)).toBe(true);
    expect(saved().at(-1)).toMatchObject({ qualityMode: "precise", alwaysOnTop: false });
  });

  it("stores only the record's own fields, so no token can reach web storage", () => {
    settingsStore.getState().saveSettings({ token: "secret", audioSource: "system" } as never);
    expect(stored()).toMatchObject({ audioSource: "system" });
    expect(JSON.stringify(stored())).not.toContain("secret");
    expect("token" in settingsStore.getState()).toBe(false);
  });

  it("posts only real changes on the settings channel", async () => {
    const channel = new BroadcastChannel(SETTINGS_CHANNEL);
    const messages: unknown[] = [];
    channel.onmessage = (e) => messages.push(e.data);
    const s = settingsStore.getState();
    s.saveSettings({ appLanguage: "en" });
    s.saveSettings({ appLanguage: "fa" });
    s.saveSettings({ shortcutHide: "CommandOrControl+Shift+J" });
    // Deliveries keep the order of posting, so once a marker sent after the saves arrives, every
    // message the saves posted has arrived too.
    const marker = new BroadcastChannel(SETTINGS_CHANNEL);
    marker.postMessage({ type: "marker" });
    marker.close();
    await vi.waitFor(() => expect(messages.at(-1)).toEqual({ type: "marker" }), { timeout: 30_000 });
    messages.pop();
    channel.close();
    expect(messages[0]).toEqual({ type: "language-change", language: "fa" });
    expect(messages[1]).toMatchObject({ type: "shortcuts-change", shortcuts: { shortcutHide: "CommandOrControl+Shift+J", shortcutListen: "CommandOrControl+Shift+L" } });
    expect(messages).toHaveLength(2);
  });
});

describe("selected models", () => {
  it.each([["gpt-5.5", "gpt-5.6"], ["gpt-4o-mini", "gpt-4o-mini"], [undefined, undefined]])("a stored %s reads as %s", (stored, read) => {
    if (stored) settingsStore.getState().setSelectedModel("text", stored);
    expect(settingsStore.getState().getSelectedModel("text")).toBe(read);
  });
});

describe("native-synced setters", () => {
  it("mirror the record and revert the one field when the native save fails", async () => {
    expect(await settingsStore.getState().setQualityMode("precise")).toBe(true);
    expect(saved().at(-1)).toMatchObject({ qualityMode: "precise", shortcuts: { opacityUp: "CommandOrControl+Shift+Up" } });
    mock.fail("save_settings", "disk full");
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(await settingsStore.getState().setAudioSource("system")).toBe(false);
    expect(settingsStore.getState()).toMatchObject({ audioSource: "mic", qualityMode: "precise" });
    expect(stored()).toMatchObject({ audioSource: "mic" });
  });

  it("store fast whatever the listen speed asked for", async () => {
    await settingsStore.getState().setListenSpeedMode("slow");
    expect(settingsStore.getState().listenSpeedMode).toBe("fast");
  });
});

describe("shortcut setters", () => {
  it.each([
    ["cmd+shift+k", "CommandOrControl+Shift+K"],
    [" ctrl + option + x ", "Control+Alt+X"],
    ["shift+Shift+f5", "Shift+f5"],
    ["command++a", "CommandOrControl+A"],
    ["", ""],
  ])("%j is registered as %j", (input, expected) => {
    expect(normalizeAccelerator(input)).toBe(expected);
  });

  it("registers the normalised accelerator and reverts record and mirror on refusal", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    mock.fail("register_app_shortcut", "Shortcut 'CommandOrControl+Shift+K' is already in use");
    expect(await settingsStore.getState().setShortcut("shortcutListen", "cmd+shift+k"))
      .toEqual({ success: false, error: "Shortcut 'CommandOrControl+Shift+K' is already in use" });
    const register = mock.calls.find((c) => c.cmd === "register_app_shortcut")!;
    expect(register.args).toEqual({ shortcutType: "listen", accelerator: "CommandOrControl+Shift+K" });
    expect(settingsStore.getState().shortcutListen).toBe("CommandOrControl+Shift+L");
    expect((saved().at(-1)!.shortcuts as Record<string, string>).listen).toBe("CommandOrControl+Shift+L");
  });
});

describe("resets", () => {
  it("resetSettings writes the defaults to storage as well, so a reload keeps them", async () => {
    settingsStore.getState().saveSettings({ qualityMode: "precise", appLanguage: "de" });
    expect(await settingsStore.getState().resetSettings()).toBe(true);
    settingsStore.setState({ qualityMode: "fast" });
    settingsStore.getState().loadSettings();
    expect(settingsStore.getState()).toMatchObject({ qualityMode: "balanced", appLanguage: "en" });
    expect(saved().at(-1)).toMatchObject({ qualityMode: "balanced" });
  });

  it("resetSettings registers the default hot keys again and fails when one is refused", async () => {
    settingsStore.getState().saveSettings({ shortcutListen: "Alt+L" });
    mock.answer("register_app_shortcut", (args: Record<string, unknown>) => {
      if (args.shortcutType === "notes") throw "taken";
      return null;
    });
    expect(await settingsStore.getState().resetSettings()).toBe(false);
    const registered = mock.calls.filter((c) => c.cmd === "register_app_shortcut").map((c) => c.args);
    expect(registered).toHaveLength(13);
    expect(registered).toContainEqual({ shortcutType: "listen", accelerator: "CommandOrControl+Shift+L" });
    expect(settingsStore.getState().shortcutListen).toBe("CommandOrControl+Shift+L");
  });

  it("resetShortcutSettings registers all thirteen defaults and reports a partial failure", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    mock.answer("register_app_shortcut", (args: Record<string, unknown>) => {
      if (args.shortcutType === "hide") throw "taken";
      return null;
    });
    expect(await settingsStore.getState().resetShortcutSettings()).toBe(false);
    const types = mock.calls.filter((c) => c.cmd === "register_app_shortcut").map((c) => c.args.shortcutType);
    expect(types).toEqual(["listen", "answer", "panel", "notes", "context", "opacity", "opacity_up", "opacity_down", "hide",
      "suggestion1", "suggestion2", "suggestion3", "suggestion4"]);
  });

  it("setAutoDeleteDays cleans up only for a positive value", async () => {
    await settingsStore.getState().setAutoDeleteDays(0);
    await settingsStore.getState().setAutoDeleteDays(7);
    expect(mock.calls.filter((c) => c.cmd === "cleanup_old_notes").map((c) => c.args)).toEqual([{ autoDeleteDays: 7 }]);
  });
});
