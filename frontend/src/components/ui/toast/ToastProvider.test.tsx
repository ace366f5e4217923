import { useEffect } from "react";
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setTransport } from "../../../bridge/bridge";
import { createMockTransport, type MockTransport } from "../../../bridge/mockTransport";
import { settingsStore } from "../../../stores/settingsStore";
import { DEFAULT_SETTINGS } from "../../../stores/settingsRecord";
import { ToastProvider } from "./ToastProvider";
import { useToast, type ToastApi } from "./toastContext";

let mock: MockTransport;
const held: { api?: ToastApi } = {};
function Grab() {
  const api = useToast();
  useEffect(() => {
    held.api = api;
  });
  return null;
}
const flush = () => act(() => new Promise((r) => setTimeout(r, 0)));
const notchCalls = () => mock.calls.filter((c) => c.cmd === "show_notch_notification");

async function mount(hasNotch: boolean) {
  mock.answer("has_notch", hasNotch);
  render(<ToastProvider><Grab /></ToastProvider>);
  await flush();
}

beforeEach(() => {
  settingsStore.setState({ ...DEFAULT_SETTINGS });
  mock = createMockTransport("main");
  setTransport(mock);
});
afterEach(cleanup);

describe("toasts", () => {
  it.each([
    [true, "notch", 0, 1],
    [true, "inApp", 1, 0],
    [true, "both", 1, 1],
    [false, "notch", 1, 0],
  ])("notch %s, mode %s: %s in-app, %s to the strip", async (hasNotch, mode, inApp, strip) => {
    settingsStore.setState({ notchNotificationMode: mode });
    await mount(hasNotch);
    act(() => held.api!.success("Saved", 1500));
    await flush();
    expect(screen.queryAllByTestId("toast")).toHaveLength(inApp);
    expect(notchCalls().map((c) => c.args)).toEqual(strip ? [{ message: "Saved", notifType: "success", durationMs: 1500 }] : []);
  });

  it("show nothing anywhere with notifications off", async () => {
    settingsStore.setState({ enableNotifications: false, notchNotificationMode: "both" });
    await mount(true);
    act(() => held.api!.error("x"));
    await flush();
    expect(screen.queryAllByTestId("toast")).toHaveLength(0);
    expect(notchCalls()).toHaveLength(0);
  });

  it("keep at most five, the newest first", async () => {
    await mount(false);
    act(() => ["1", "2", "3", "4", "5", "6"].forEach((m) => held.api!.info(m)));
    expect(screen.getAllByTestId("toast").map((t) => t.textContent)).toEqual(["6", "5", "4", "3", "2"]);
  });

  it("useToast outside the provider throws", () => {
    expect(() => render(<Grab />)).toThrow("useToast must be used within a ToastProvider");
  });
});
