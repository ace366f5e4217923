import { describe, expect, it } from "vitest";
import { audioSourceCorrection, mapListenAnswerError, mapListenStartError, parseAudioSourceOverride, startFailureText } from "./listenModel";

describe("failure texts", () => {
  it.each([
    ["system_audio_start_failed: no monitor", "System audio couldn't start. Check permissions then retry."],
    ["mic_capture_start_failed", "Couldn't start the microphone. Check permissions then retry."],
    ["already_listening", "Listen is already active."],
    ["Session already active", "Failed to start Listen."],
    [null, "Failed to start Listen."],
  ])("start failure %s", (message, text) => {
    expect(mapListenStartError(message)[2]).toBe(text);
  });
  it.each([
    ["TypeError: Failed to fetch", "Unable to connect right now. Check your internet connection."],
    ["request timed out", "Unable to connect right now. Check your internet connection."],
    ["model overloaded", "An error occurred during the response."],
    [undefined, "An error occurred during the response."],
  ])("answer failure %s", (message, text) => {
    expect(mapListenAnswerError(message)[2]).toBe(text);
  });
  it("sign-in failures are told apart from the rest", () => {
    expect(startFailureText("401 Unauthorized")[1]).toBe("listen_signin_required");
    expect(startFailureText("disk full")[1]).toBe("listen_start_generic_failure");
  });
});

describe("audio source", () => {
  it.each([
    ["system", null, null], ["mic", null, null], ["mix", null, "mic"],
    ["mic", "mix", "mix"], ["mix", "mix", null], ["system", "mic", "mic"],
  ])("setting %s with override %s corrects to %s", (setting, override, expected) => {
    expect(audioSourceCorrection(setting, override)).toBe(expected);
  });
  it("the override counts only for known sources", () => {
    expect(parseAudioSourceOverride("  MIX ")).toBe("mix");
    expect(parseAudioSourceOverride("speaker")).toBeNull();
    expect(parseAudioSourceOverride(null)).toBeNull();
  });
});
