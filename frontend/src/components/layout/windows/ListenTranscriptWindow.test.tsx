import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setTransport } from "../../../bridge/bridge";
import { createMockTransport } from "../../../bridge/mockTransport";
import { loadLanguagePack } from "../../../i18n/translate";
import { SHOWN_TRANSCRIPT_ENTRIES } from "../../../lib/listen/transcript";
import { settingsStore } from "../../../stores/settingsStore";
import { DEFAULT_SETTINGS } from "../../../stores/settingsRecord";
import ListenTranscriptWindow from "./ListenTranscriptWindow";

const mock = createMockTransport("listentranscript");
const bubbles = () => screen.queryAllByTestId("transcript-bubble").map((b) => b.textContent);
const said = async (count: number, gapMs: number) => {
  for (let i = 0; i < count; i++) {
    await act(async () => {
      vi.advanceTimersByTime(gapMs);
      mock.emitNative("realtime:transcript-final", { text: `line ${i}`, isFinal: true });
    });
  }
};

beforeEach(async () => {
  vi.useFakeTimers();
  await loadLanguagePack("en");
  settingsStore.setState({ ...DEFAULT_SETTINGS, appLanguage: "en" });
  setTransport(mock);
  render(<ListenTranscriptWindow />);
  await act(async () => mock.emitNative("realtime:connected"));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("transcript view in a long session", () => {
  const extra = 30;
  const latest = Array.from({ length: SHOWN_TRANSCRIPT_ENTRIES }, (_, i) => `line ${i + extra}`);

  it("shows only the latest lines of a long microphone session, in one bubble", async () => {
    settingsStore.setState({ audioSource: "mic" });
    await said(SHOWN_TRANSCRIPT_ENTRIES + extra, 5000);
    expect(bubbles()).toEqual([latest.join(" ")]);
  });

  it("shows one bubble for each of the latest lines of a system-audio session with pauses", async () => {
    settingsStore.setState({ audioSource: "system" });
    await said(SHOWN_TRANSCRIPT_ENTRIES + extra, 5000);
    expect(bubbles()).toEqual(latest);
  });

  it("starts empty again at the next session", async () => {
    await said(3, 5000);
    await act(async () => mock.emitNative("realtime:connected"));
    expect(bubbles()).toEqual([]);
    expect(screen.getByText("Waiting for transcription...")).toBeTruthy();
  });
});

describe("transcript view loaded while the session runs", () => {
  it("shows what was said before it loaded, and goes on from there", async () => {
    cleanup();
    settingsStore.setState({ audioSource: "mic" });
    mock.answer("get_live_session", {
      startedAt: 1, paused: false, question: "", answer: "", answering: false, answers: [],
      transcript: [{ text: "So tell me,", at: 2 }, { text: "how would you scale Postgres?", at: 3 }],
    });
    render(<ListenTranscriptWindow />);
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(bubbles()).toEqual(["So tell me, how would you scale Postgres?"]);
    expect(screen.queryByText("Waiting for transcription...")).toBeNull();
    await said(1, 1000);
    expect(bubbles()).toEqual(["So tell me, how would you scale Postgres? line 0"]);
    mock.answer("get_live_session", null);
  });
});
