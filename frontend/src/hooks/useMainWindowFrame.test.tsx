import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { App } from "../App";
import { deliver, setTransport } from "../bridge/bridge";
import { createMockTransport, type MockTransport } from "../bridge/mockTransport";
import { fillScreen } from "./useMainWindowFrame";

let mock: MockTransport;
const windowCalls = () => mock.calls.filter((c) => c.cmd.startsWith("plugin:window|")).map((c) => [c.cmd.slice(14), c.args]);
const settle = () => act(() => new Promise((r) => setTimeout(r, 20)));

beforeEach(() => {
  window.location.hash = "";
  mock = createMockTransport("main");
  setTransport(mock);
});
afterEach(cleanup);

describe("main window frame", () => {
  it("after onboarding the window becomes the 420 x 58 bar, centred, shown after the bar rendered", async () => {
    render(<App />);
    await settle();
    expect(windowCalls()).toEqual([
      ["hide", { label: "main" }],
      ["set_size", { label: "main", width: 420, height: 58, unit: "logical" }],
      ["center", { label: "main" }],
      ["show", { label: "main" }],
    ]);
    expect((await screen.findByTestId("view")).dataset.view).toBe("HUB");
  });

  it("signing out brings the onboarding back", async () => {
    render(<App />);
    await settle();
    const before = mock.calls.length;
    act(() => deliver({ event: "auth:signed-out", target: null }));
    await settle();
    expect(mock.calls.slice(before).map((c) => c.cmd)).toEqual(["plugin:window|hide", "plugin:window|set_size", "plugin:window|center", "plugin:window|show"]);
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
});
