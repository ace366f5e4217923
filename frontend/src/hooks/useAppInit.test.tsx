import { cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setTransport } from "../bridge/bridge";
import { createMockTransport, type MockTransport } from "../bridge/mockTransport";
import { settingsStore } from "../stores/settingsStore";
import { themeStore } from "../stores/themeStore";
import { BUILT_IN_THEMES } from "../stores/themes";
import { DEFAULT_SETTINGS } from "../stores/settingsRecord";
import { useAppInit } from "./useAppInit";

let mock: MockTransport;
function Init() {
  useAppInit();
  return null;
}
const cleanups = () => mock.calls.filter((c) => c.cmd === "cleanup_old_notes").map((c) => c.args.autoDeleteDays);

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  settingsStore.setState({ ...DEFAULT_SETTINGS });
  mock = createMockTransport("main");
  setTransport(mock);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("useAppInit clean-up schedule", () => {
  it("cleans at start and hourly with the value then stored, skipping 0, and stops on unmount", async () => {
    localStorage.setItem("vorn-app-settings", JSON.stringify({ autoDeleteDays: 7 }));
    const view = render(<Init />);
    await vi.advanceTimersByTimeAsync(10);
    expect(cleanups()).toEqual([7]);
    settingsStore.getState().saveSettings({ autoDeleteDays: 0 });
    await vi.advanceTimersByTimeAsync(3_600_000);
    expect(cleanups()).toEqual([7]);
    settingsStore.getState().saveSettings({ autoDeleteDays: 90 });
    await vi.advanceTimersByTimeAsync(3_600_000);
    expect(cleanups()).toEqual([7, 90]);
    view.unmount();
    await vi.advanceTimersByTimeAsync(3_600_000);
    expect(cleanups()).toEqual([7, 90]);
  });

  it("makes no clean-up call when notes are never removed", async () => {
    localStorage.setItem("vorn-app-settings", JSON.stringify({ autoDeleteDays: 0 }));
    render(<Init />);
    await vi.advanceTimersByTimeAsync(3_600_000 * 2);
    expect(cleanups()).toEqual([]);
  });
});

describe("useAppInit theme at start", () => {
  // This page read opacity 20 when it loaded; another window then stored 90, and its "theme-sync"
  // came before this page listened.
  it("takes another window's change made before it listened, and sends no older theme back", async () => {
    themeStore.setState({ currentMode: "dark", currentTheme: BUILT_IN_THEMES[0]!, override: null, backgroundOpacity: 20, customThemes: [] });
    const stored = JSON.parse(localStorage.getItem("vorn-theme-storage")!);
    localStorage.setItem("vorn-theme-storage", JSON.stringify({ ...stored, state: { ...stored.state, backgroundOpacity: 90 } }));
    render(<Init />);
    await vi.advanceTimersByTimeAsync(100);
    expect(document.documentElement.getAttribute("data-background-opacity")).toBe("90");
    const sent = mock.calls.filter((c) => c.cmd === "plugin:event|emit" && c.args.event === "theme-sync");
    expect(sent.map((c) => (c.args.payload as { backgroundOpacity: number }).backgroundOpacity)).not.toContain(20);
    expect(JSON.parse(localStorage.getItem("vorn-theme-storage")!).state.backgroundOpacity).toBe(90);
  });
});
