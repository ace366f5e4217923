import { afterEach, describe, expect, it, vi } from "vitest";
import { logFailure, logger } from "./logger";
import { sanitizeData, sanitizeText } from "./sanitize";

const JWT = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjMifQ.c2lnbmF0dXJl";

describe("sanitizeText", () => {
  it.each([
    ["Authorization: Bearer abc.DEF-123_~+/x==", "Authorization: Bearer [REDACTED]"],
    ["bearer\tabc", "Bearer [REDACTED]"],
    [`jwt ${JWT} end`, "jwt [REDACTED_JWT] end"],
    ["key sk-proj_ABCDEFGHIJKL1234 used", "key [REDACTED_API_KEY] used"],
    ["key sk-short ok", "key sk-short ok"],
    ["https://x/cb?token=abc&x=1", "https://x/cb?token=[REDACTED]&x=1"],
    ["ACCESS_TOKEN=zzz refresh_token=yyy", "ACCESS_TOKEN=[REDACTED] refresh_token=[REDACTED]"],
    ["nothing secret here", "nothing secret here"],
  ])("%s", (input, expected) => {
    expect(sanitizeText(input)).toBe(expected);
  });
});

describe("sanitizeData", () => {
  it("redacts secret keys at any depth and keeps plain values", () => {
    const input = {
      authToken: "a", nested: { Password: "p", list: [{ api_key: "k" }, "Bearer zz"] }, count: 3, ok: true, none: null,
      audioBase64: "UklGR...", imageData: "data:image/jpeg;base64,...", big: 10n,
    };
    expect(sanitizeData(input)).toEqual({
      authToken: "[REDACTED]", nested: { Password: "[REDACTED]", list: [{ api_key: "[REDACTED]" }, "Bearer [REDACTED]"] },
      count: 3, ok: true, none: null, audioBase64: "[REDACTED]", imageData: "[REDACTED]", big: "10",
    });
  });

  it("turns errors into name, message and stack, and cuts deep nesting", () => {
    const error = Object.assign(new Error(`failed with ${JWT}`), { stack: "at x?token=1" });
    expect(sanitizeData(error)).toEqual({ name: "Error", message: "failed with [REDACTED_JWT]", stack: "at x?token=[REDACTED]" });
    const deep = { a: { b: { c: { d: { e: { f: { g: { h: 1 } } } } } } } };
    expect(JSON.stringify(sanitizeData(deep))).toContain("[max-depth]");
  });
});

describe("logger", () => {
  afterEach(() => {
    vi.restoreAllMocks();
    logger.clearLogs();
  });

  it("prints and keeps only sanitised text", () => {
    const printed = vi.spyOn(console, "error").mockImplementation(() => undefined);
    logger.error("call failed: Bearer abc", { token: "t", url: "https://h/p?token=s" }, new Error(`oops ${JWT}`));
    const text = JSON.stringify(printed.mock.calls) + logger.exportLogs();
    expect(text).toContain("ERROR: call failed: Bearer [REDACTED]");
    expect(text).not.toMatch(/abc|"t"|=s"|eyJ/);
  });

  // A console that shows only text (the app's own) printed failure objects as "[object Object]".
  it.each([
    [{ message: "no window main" }, "no window main"],
    [new Error("refused"), "refused"],
    ["plain text", "plain text"],
    [{ code: 3 }, '{"code":3}'],
  ])("prints the failure %s as one line of text", (failure, shown) => {
    const printed = vi.spyOn(console, "error").mockImplementation(() => undefined);
    logFailure("Failed to ask for a notch")(failure);
    logger.error("Load failed", { error: failure, attempt: 2 });
    expect(printed.mock.calls.map((c) => c.length)).toEqual([1, 1]);
    const [[first], [second]] = printed.mock.calls as [[string], [string]];
    expect(first).toMatch(new RegExp(`ERROR: ❌ Failed to ask for a notch: ${shown.replace(/[{}]/g, "\\$&")}$`));
    expect(second).toContain(`Load failed (error: ${shown}, attempt: 2)`);
  });

  it("wraps a non-object context, keeps 1000 entries and counts repeats", () => {
    const info = vi.spyOn(console, "log").mockImplementation(() => undefined);
    logger.info("n", 5);
    expect(logger.getRecentLogs(1)[0]!.context).toEqual({ data: 5 });
    for (let i = 0; i < 1010; i++) logger.info("same");
    expect(logger.getRecentLogs(2000)).toHaveLength(1000);
    expect(info.mock.calls.filter((c) => c[0] === "(x10) duplicate logs suppressed")).toHaveLength(1);
  });

  it.each([
    [12.345, "DEBUG", "load completed in 12.35ms"],
    [1500, "WARN", "Slow operation: load completed in 1500.00ms"],
  ])("perf %s ms logs at %s", (ms, level, message) => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    vi.spyOn(console, "debug").mockImplementation(() => undefined);
    logger.perf("load", ms);
    expect(logger.getRecentLogs(1)[0]).toMatchObject({ level, message });
  });
});
