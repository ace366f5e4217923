import { afterEach, describe, expect, it, vi } from "vitest";
import { analyticsConfig, captureException, eventName, filterProperties, setAnalyticsClient, trackEvent } from "./analytics";

afterEach(() => setAnalyticsClient(null));

describe("analytics filter", () => {
  it.each([
    ["drops content-like keys", { contentLength: 5, hasTags: true }, { hasTags: true }],
    ["drops secrets and raw data", { token: "t", userEmail: "e", prompt: "p", audioBase64: "a", imageData: "i", n: 1 }, { n: 1 }],
    ["cuts strings to 120", { s: "x".repeat(200) }, { s: "x".repeat(120) }],
    ["drops objects, keeps null", { o: { a: 1 }, l: [1], z: null, f: false }, { z: null, f: false }],
    ["trims keys and skips empty ones", { "  a  ": 1, "   ": 2 }, { a: 1 }],
    ["cuts keys to 48", { ["k".repeat(60)]: 1 }, { ["k".repeat(48)]: 1 }],
  ])("%s", (_label, input, expected) => {
    expect(filterProperties(input)).toEqual(expected);
  });

  it("keeps only the first 16 properties", () => {
    const input = Object.fromEntries(Array.from({ length: 17 }, (_, i) => [`p${i}`, i]));
    expect(Object.keys(filterProperties(input))).toEqual(Array.from({ length: 16 }, (_, i) => `p${i}`));
  });

  it.each([
    ["  step  ", "step"],
    ["e".repeat(70), "e".repeat(64)],
    ["   ", ""],
  ])("event name %j becomes %j", (name, expected) => {
    expect(eventName(name)).toBe(expected);
  });
});

describe("trackEvent and exceptions", () => {
  it("sends filtered events, nothing for a blank name, and survives a failing client", () => {
    const capture = vi.fn();
    setAnalyticsClient({ capture, captureException: vi.fn(), reset: vi.fn() });
    trackEvent("notes.created_manual", { hasTags: true, contentLength: 4 });
    trackEvent("   ");
    expect(capture.mock.calls).toEqual([["notes.created_manual", { hasTags: true }]]);
    capture.mockImplementation(() => { throw new Error("offline"); });
    expect(() => trackEvent("x")).not.toThrow();
  });

  it("removes secrets from captured exceptions", () => {
    const captureExceptionFn = vi.fn();
    setAnalyticsClient({ capture: vi.fn(), captureException: captureExceptionFn, reset: vi.fn() });
    captureException(new Error("Bearer abc failed"), { context: { token: "t" }, componentStack: "at X" });
    const [error, props] = captureExceptionFn.mock.calls[0]!;
    expect((error as Error).message).toBe("Bearer [REDACTED] failed");
    expect(props).toEqual({ context: { token: "[REDACTED]" }, componentStack: "at X" });
  });
});

describe("analytics config", () => {
  it.each([
    [{}, null],
    [{ VITE_ANALYTICS_KEY: "phc_x" }, null],
    [{ VITE_ANALYTICS_HOST: "https://a.example" }, null],
    [{ VITE_ANALYTICS_KEY: " ", VITE_ANALYTICS_HOST: "https://a.example" }, null],
    [{ VITE_ANALYTICS_KEY: "phc_x", VITE_ANALYTICS_HOST: "https://a.example" }, { key: "phc_x", host: "https://a.example" }],
  ])("%j gives %j", (env, expected) => {
    expect(analyticsConfig(env)).toEqual(expected);
  });
});
