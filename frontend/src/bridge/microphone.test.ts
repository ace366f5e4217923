import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setTransport } from "./bridge";
import { createMockTransport, type MockTransport } from "./mockTransport";
import { classifyProbeError, getMicrophoneStatus, requestMicrophone, resetMicrophoneMemo } from "./microphone";

const FLAG = "vorn:micPermissionGrantedOnce";
let mock: MockTransport;
let getUserMedia: ReturnType<typeof vi.fn>;

beforeEach(() => {
  localStorage.clear();
  resetMicrophoneMemo();
  mock = createMockTransport("main");
  setTransport(mock);
  getUserMedia = vi.fn(async () => ({ getTracks: () => [{ stop: () => undefined }] }));
  Object.defineProperty(navigator, "mediaDevices", { value: { getUserMedia }, configurable: true });
});
afterEach(() => vi.useRealTimers());

const named = (name: string) => Object.assign(new Error(name), { name });

describe("microphone status", () => {
  it("a native granted stores the flag and never probes", async () => {
    mock.answer("get_microphone_status", "granted");
    expect(await getMicrophoneStatus()).toBe("granted");
    expect(localStorage.getItem(FLAG)).toBe("true");
    expect(getUserMedia).not.toHaveBeenCalled();
  });

  it("a native denied clears the flag", async () => {
    localStorage.setItem(FLAG, "true");
    mock.answer("get_microphone_status", "denied");
    expect(await getMicrophoneStatus()).toBe("denied");
    expect(localStorage.getItem(FLAG)).toBeNull();
  });

  it("unknown without an earlier grant is not-determined", async () => {
    mock.answer("get_microphone_status", "unknown");
    expect(await getMicrophoneStatus()).toBe("not-determined");
    expect(getUserMedia).not.toHaveBeenCalled();
  });

  it("memoises a probe for 15 s and shares a running one", async () => {
    mock.answer("get_microphone_status", "unknown");
    localStorage.setItem(FLAG, "true");
    const [a, b] = await Promise.all([getMicrophoneStatus(), getMicrophoneStatus()]);
    expect([a, b]).toEqual(["granted", "granted"]);
    expect(await getMicrophoneStatus()).toBe("granted");
    expect(getUserMedia).toHaveBeenCalledTimes(1);
    await getMicrophoneStatus({ forceProbe: true });
    expect(getUserMedia).toHaveBeenCalledTimes(2);
  });

  it("a refused probe clears the flag and reports denied", async () => {
    mock.fail("get_microphone_status", "boom");
    localStorage.setItem(FLAG, "true");
    getUserMedia.mockRejectedValueOnce(named("NotAllowedError"));
    expect(await getMicrophoneStatus()).toBe("denied");
    expect(localStorage.getItem(FLAG)).toBeNull();
  });

  it.each([
    ["NotFoundError", "device-not-found"],
    ["DevicesNotFoundError", "device-not-found"],
    ["NotReadableError", "device-unavailable"],
    ["TrackStartError", "device-unavailable"],
    ["AbortError", "device-unavailable"],
    ["NotAllowedError", "permission-denied"],
    ["PermissionDeniedError", "permission-denied"],
    ["SecurityError", "permission-denied"],
    ["TypeError", "unknown"],
  ])("%s is classified %s", (name, kind) => {
    expect(classifyProbeError(named(name))).toBe(kind);
  });
});

describe("microphone request", () => {
  it.each([
    [true, { granted: true }],
    [false, { granted: false, reason: "permission-denied" }],
  ])("native answer %s gives %j without probing", async (answer, expected) => {
    mock.answer("request_microphone_access", answer);
    expect(await requestMicrophone()).toEqual(expected);
    expect(getUserMedia).not.toHaveBeenCalled();
  });

  it("a null answer probes and reports the classified failure", async () => {
    getUserMedia.mockRejectedValueOnce(named("NotFoundError"));
    expect(await requestMicrophone()).toEqual({ granted: false, reason: "device-not-found", error: "NotFoundError" });
  });
});
