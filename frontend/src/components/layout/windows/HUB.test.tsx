import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setTransport } from "../../../bridge/bridge";
import { createMockTransport, type MockTransport } from "../../../bridge/mockTransport";
import { loadLanguagePack } from "../../../i18n/translate";
import { settingsStore } from "../../../stores/settingsStore";
import { DEFAULT_SETTINGS } from "../../../stores/settingsRecord";
import HUB from "./HUB";

// One transport per file: every mock re-broadcasts events to the page, so a second one would double them.
const mock: MockTransport = createMockTransport("main");
const flush = (ms = 0) => act(() => vi.advanceTimersByTimeAsync(ms));
const count = (cmd: string) => mock.calls.filter((c) => c.cmd === cmd).length;
const button = (name: string) => screen.getByRole("button", { name });
const native = async (event: string, payload?: unknown) => {
  // The visibility event is addressed to "main"; the others go to every page.
  act(() => mock.emitNative(event, payload, event === "window-visibility-changed" ? "main" : null));
  await flush();
};

beforeEach(async () => {
  vi.useFakeTimers();
  await loadLanguagePack("en");
  settingsStore.setState({ ...DEFAULT_SETTINGS, appLanguage: "en" });
  mock.calls.length = 0;
  mock.answer("get_auth_state", { isAuthenticated: false, token: null });
  setTransport(mock);
  render(<HUB />);
  await flush();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("launcher bar", () => {
  it("opens Settings once for two clicks within 300 ms", async () => {
    fireEvent.click(button("Settings"));
    await flush(100);
    fireEvent.click(button("Settings"));
    await flush();
    expect(count("open_panel_window")).toBe(1);
    expect(count("close_panel_window")).toBe(0);
  });

  it("keeps Listen lit with its live dot while the session runs, hidden or not, and clears it on disconnect", async () => {
    await native("realtime:connected");
    expect(button("Listen").getAttribute("aria-pressed")).toBe("true");
    expect(screen.getByTestId("hud-live-dot")).toBeTruthy();
    // An overlay hides Listen: the session goes on, and so does the bar's live state.
    await native("window-visibility-changed", { window: "listen", visible: false });
    expect(screen.getByTestId("hud-live-dot")).toBeTruthy();
    expect(button("Listen").getAttribute("aria-pressed")).toBe("true");
    await native("realtime:disconnected");
    expect(screen.queryByTestId("hud-live-dot")).toBeNull();
    expect(button("Listen").getAttribute("aria-pressed")).toBe("false");
  });

  it("opens Listen again after Listen closed itself", async () => {
    fireEvent.click(button("Listen"));
    await flush();
    await native("window-visibility-changed", { window: "listen", visible: true });
    // Closed from its own title bar: the bar hears only the visibility report.
    await native("window-visibility-changed", { window: "listen", visible: false });
    fireEvent.click(button("Listen"));
    await flush();
    expect(count("open_listen_window")).toBe(2);
    expect(count("open_listen_rail_window")).toBe(2);
  });

  it("puts a flag back when its command fails", async () => {
    mock.fail("open_input_window", "window 'input' not found");
    fireEvent.click(button("Ask"));
    await flush();
    mock.answer("open_input_window", null);
    fireEvent.click(button("Ask"));
    await flush();
    expect(count("open_input_window")).toBe(2);
    expect(count("close_input_window")).toBe(0);
  });

  it("highlights the main card for a docked window's drag, and clears on drag end", async () => {
    await native("dock-zone-changed", { windowType: "input", inZone: true, dragEnded: false });
    expect(screen.getByTestId("hub-main-card").className).toContain("dock-zone-active");
    await native("dock-zone-changed", { windowType: "input", inZone: true, dragEnded: true });
    expect(screen.getByTestId("hub-main-card").className).not.toContain("dock-zone-active");
  });

  it.each([
    ["the grip", true, () => screen.getByTestId("hub-grip")],
    ["the gap between the grip and the main card", true, () => screen.getByTestId("hub-grip").parentElement!],
    ["the main card", true, () => screen.getByTestId("hub-main-card")],
    ["a button", false, () => button("Listen")],
  ])("a press on %s drags the bar: %s", async (_where, drags, target) => {
    fireEvent.mouseDown(target(), { button: 0, screenX: 700, screenY: 300 });
    fireEvent.mouseUp(document, { screenX: 750, screenY: 320 });
    await flush();
    const drag = mock.calls.filter((c) => c.cmd.startsWith("hud_drag_")).map((c) => [c.cmd, c.args]);
    expect(drag).toEqual(drags ? [
      ["hud_drag_start", { mouseX: 700 * devicePixelRatio, mouseY: 300 * devicePixelRatio }],
      ["hud_drag_move", { mouseX: 750 * devicePixelRatio, mouseY: 320 * devicePixelRatio }],
      ["hud_drag_end", {}],
    ] : []);
  });

  it("Control+? toggles help", async () => {
    fireEvent.keyDown(window, { key: "?", ctrlKey: true });
    fireEvent.keyDown(window, { key: "?", ctrlKey: true });
    await flush();
    expect(count("open_help_window")).toBe(2);
  });
});
