import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deliver, setTransport } from "../../../bridge/bridge";
import { createMockTransport, type MockTransport } from "../../../bridge/mockTransport";
import { resetMicrophoneMemo } from "../../../bridge/microphone";
import type { OnboardingStep } from "../../../lib/onboarding/steps";
import { LoadingScreen, UPDATE_CHECK_TIMEOUT_MS } from "./LoadingScreen";

let mock: MockTransport;
let steps: OnboardingStep[];
// Moves the fake clock on a little at a time until the step is reached (a bounded number of looks).
async function reach(step: OnboardingStep) {
  for (let look = 0; look < 100 && steps.at(-1) !== step; look++) await act(() => vi.advanceTimersByTimeAsync(5));
  expect(steps.at(-1)).toBe(step);
}
const broadcast = (event: string) => act(async () => deliver({ event, payload: null, target: null }));

function start(answers: { hasSeenTutorial: boolean; signedIn: boolean; microphone: string }) {
  mock.answer("get_settings", { hasSeenTutorial: answers.hasSeenTutorial, audioSource: "mic" });
  mock.answer("get_auth_state", { isAuthenticated: answers.signedIn, token: null });
  mock.answer("get_permissions_status", { screen: "granted", accessibility: "granted", platform: "linux", sessionType: "x11" });
  mock.answer("get_microphone_status", answers.microphone);
  render(<LoadingScreen onStepChange={(s) => steps.push(s)} />);
}

beforeEach(() => {
  vi.useFakeTimers();
  resetMicrophoneMemo();
  steps = [];
  mock = createMockTransport("main");
  setTransport(mock);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("LoadingScreen", () => {
  it("a returning user with everything granted goes straight to the update check, then the bar", async () => {
    start({ hasSeenTutorial: true, signedIn: true, microphone: "granted" });
    await reach("update");
    expect(steps).toEqual(["loading", "update"]);
    await broadcast("update:onboarding-complete");
    expect(steps).toEqual(["loading", "update", "done"]);
  });

  it("signs in, then waits for the permissions window, then the update window", async () => {
    start({ hasSeenTutorial: true, signedIn: false, microphone: "restricted" });
    await reach("auth");
    mock.answer("get_auth_state", { isAuthenticated: true, token: null });
    await broadcast("auth:callback-success");
    await reach("permissions");
    await broadcast("update:onboarding-complete");
    expect(steps.at(-1)).toBe("permissions");
    await broadcast("permissions:onboarding-complete");
    expect(steps).toEqual(["loading", "auth", "permissions", "update"]);
  });

  it("ends the update step after 8 s unless an update was found", async () => {
    start({ hasSeenTutorial: true, signedIn: true, microphone: "granted" });
    await reach("update");
    await act(() => vi.advanceTimersByTimeAsync(UPDATE_CHECK_TIMEOUT_MS - 1));
    expect(steps.at(-1)).toBe("update");
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(steps.at(-1)).toBe("done");
  });

  it("an update found keeps the step until the update window ends it", async () => {
    start({ hasSeenTutorial: true, signedIn: true, microphone: "granted" });
    await reach("update");
    await broadcast("update:found");
    await act(() => vi.advanceTimersByTimeAsync(UPDATE_CHECK_TIMEOUT_MS * 2));
    expect(steps.at(-1)).toBe("update");
    await broadcast("update:onboarding-complete");
    expect(steps.at(-1)).toBe("done");
  });

  it("goes to the update check when the settings cannot be read", async () => {
    start({ hasSeenTutorial: false, signedIn: false, microphone: "granted" });
    mock.fail("get_settings", "settings file unreadable");
    await reach("update");
    expect(steps).toEqual(["loading", "update"]);
  });
});
