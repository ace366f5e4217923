import { describe, expect, it } from "vitest";
import { firstStep, stepAfterSignIn, stepAfterTutorial, stepEvent, type Readiness } from "./steps";

const ready = (over: Partial<Readiness> = {}): Readiness => ({ authLoaded: true, signedIn: true, permissionsLoaded: true, canContinue: true, ...over });

describe("onboarding steps", () => {
  it.each([
    ["first run", ready({ signedIn: false, canContinue: false }), false, "tutorial"],
    ["returning, all set", ready(), true, "update"],
    ["returning, signed out", ready({ signedIn: false }), true, "auth"],
    ["returning, microphone missing", ready({ canContinue: false }), true, "permissions"],
    ["returning, all set on a Wayland session not yet told", ready({ sessionNotice: true }), true, "permissions"],
    ["sign-in state unknown", ready({ authLoaded: false }), true, null],
    ["permissions unknown", ready({ permissionsLoaded: false }), false, null],
  ] as const)("%s starts at %s", (_, state, seen, expected) => {
    expect(firstStep(state, seen)).toBe(expected);
  });

  it.each([
    [ready({ authLoaded: false }), "loading"],
    [ready({ signedIn: false }), "auth"],
    [ready({ permissionsLoaded: false }), "loading"],
    [ready({ canContinue: false }), "permissions"],
    [ready(), "update"],
  ] as const)("after the tour %o goes to %s", (state, expected) => {
    expect(stepAfterTutorial(state)).toBe(expected);
  });

  it.each([
    [ready({ signedIn: false }), null],
    [ready({ permissionsLoaded: false }), null],
    [ready({ canContinue: false }), "permissions"],
    [ready({ sessionNotice: true }), "permissions"],
    [ready(), "update"],
  ] as const)("sign-in with %o leads to %s", (state, expected) => {
    expect(stepAfterSignIn(state)).toBe(expected);
  });

  it("reports every step but loading, and the end with whether the tour ran", () => {
    expect(stepEvent("loading", false)).toBeNull();
    expect(stepEvent("auth", false)).toEqual({ name: "onboarding.step_reached", properties: { step: "auth" } });
    expect(stepEvent("done", true)).toEqual({ name: "onboarding.completed", properties: { firstRun: true } });
  });
});
