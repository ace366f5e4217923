import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { App } from "../App";
import { deliver, setTransport } from "../bridge/bridge";
import { createMockTransport, type MockTransport } from "../bridge/mockTransport";
import { becomeLauncherBar, fillScreen } from "./useMainWindowFrame";

let mock: MockTransport;
const windowCalls = () => mock.calls.filter((c) => c.cmd.startsWith("plugin:window|")).map((c) => [c.cmd.slice(14), c.args]);

// Walks the onboarding to the bar: the update window is opened, reports that no update was found, and
// the main window is shown again as the bar.
const onboard = async () => {
  const from = mock.calls.length;
  const since = () => mock.calls.slice(from).map((c) => c.cmd);
  await waitFor(() => expect(since()).toContain("open_update_window"));
  act(() => deliver({ event: "update:onboarding-complete", target: null }));
  await waitFor(() => expect(since().at(-1)).toBe("plugin:window|show"));
};

beforeEach(() => {
  window.location.hash = "";
  mock = createMockTransport("main");
  // A returning user, signed in, with a microphone: the onboarding goes straight to the update check.
  mock.answer("get_settings", { hasSeenTutorial: true });
  mock.answer("get_auth_state", { isAuthenticated: true, token: null });
  mock.answer("get_permissions_status", { screen: "granted", accessibility: "granted", platform: "linux", sessionType: "x11" });
  mock.answer("get_microphone_status", "granted");
  setTransport(mock);
});
afterEach(cleanup);

describe("main window frame", () => {
  it("after onboarding the window becomes the 420 x 58 bar, centred, shown after the bar rendered", async () => {
    render(<App />);
    await onboard();
    expect(mock.calls.map((c) => c.cmd).filter((cmd) => cmd.endsWith("_update_window"))).toEqual(["open_update_window", "close_update_window"]);
    expect(windowCalls().slice(-4)).toEqual([
      ["hide", { label: "main" }],
      ["set_size", { label: "main", width: 420, height: 58, unit: "logical" }],
      ["center", { label: "main" }],
      ["show", { label: "main" }],
    ]);
    expect((await screen.findByTestId("view")).dataset.view).toBe("HUB");
  });

  it("signing out brings the onboarding back", async () => {
    render(<App />);
    await onboard();
    const before = mock.calls.length;
    act(() => deliver({ event: "auth:signed-out", target: null }));
    await onboard();
    // Hidden for the update window's step, then shrunk to the bar and shown.
    expect(mock.calls.slice(before).map((c) => c.cmd).filter((cmd) => cmd.startsWith("plugin:window|"))).toEqual([
      "plugin:window|hide", "plugin:window|hide", "plugin:window|set_size", "plugin:window|center", "plugin:window|show",
    ]);
  });

  it("a first start shows main for the tour only once it fills the screen", async () => {
    mock.answer("get_settings", { hasSeenTutorial: false });
    mock.answer("plugin:window|current_monitor", { size: { width: 1920, height: 1080 }, position: { x: 0, y: 0 } });
    render(<App />);
    await waitFor(() => expect(windowCalls().map(([op]) => op)).toContain("show"));
    expect(windowCalls().map(([op]) => op)).toEqual(["current_monitor", "set_size", "set_position", "show"]);
  });

  it("fills the current monitor, falling back to the primary one", async () => {
    mock.answer("plugin:window|current_monitor", null);
    mock.answer("plugin:window|primary_monitor", { size: { width: 2560, height: 1440 }, position: { x: 100, y: 0 } });
    await fillScreen();
    expect(mock.calls.filter((c) => c.cmd === "plugin:window|current_monitor")).toHaveLength(11);
    expect(windowCalls().slice(-2)).toEqual([
      ["set_size", { label: "main", width: 2560, height: 1440, unit: "physical" }],
      ["set_position", { label: "main", x: 100, y: 0, unit: "physical" }],
    ]);
  });

  it("a full-screen layout still waiting for its monitor when the bar takes over never moves the bar", async () => {
    let monitorFound: (monitor: unknown) => void = () => {};
    mock.answer("plugin:window|current_monitor", () => new Promise((found) => (monitorFound = found)));
    const layout = fillScreen();
    const bar = becomeLauncherBar(() => {});
    await waitFor(() => expect(windowCalls().map(([op]) => op)).toContain("current_monitor"));
    monitorFound({ size: { width: 1920, height: 1080 }, position: { x: 0, y: 0 } });
    await Promise.all([layout, bar]);
    expect(windowCalls().map(([op]) => op)).toEqual(["current_monitor", "set_size", "set_position", "hide", "set_size", "center", "show"]);
  });
});
