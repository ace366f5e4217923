import { describe, expect, it } from "vitest";
import { canContinue, readPermissions } from "./permissions";

describe("permissions", () => {
  it.each([
    [{ screen: "granted", accessibility: "granted", platform: "linux", sessionType: "x11" }, "granted", true, "x11"],
    [{ screen: "granted", accessibility: "granted", platform: "linux", sessionType: "wayland" }, "granted", true, "wayland"],
    [{ screen: "granted", accessibility: "granted", platform: "linux" }, "restricted", false, "unknown"],
    [{ screen: "denied", accessibility: "denied", platform: "linux", sessionType: "tty" }, "granted", true, "unknown"],
    [{ screen: "denied", accessibility: "granted", platform: "darwin" }, "granted", false, "unknown"],
    // Without an answer the platform is unknown, so only the microphone decides.
    [null, "granted", true, "unknown"],
  ])("%o with microphone %s: can continue %s, session %s", (status, microphone, expected, session) => {
    const p = readPermissions(status, microphone);
    expect(canContinue(p)).toBe(expected);
    expect(p.sessionType).toBe(session);
  });
});
