import { act, cleanup, render, screen } from "@testing-library/react";
import { useEffect } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setTransport } from "../bridge/bridge";
import { createMockTransport, type MockTransport } from "../bridge/mockTransport";
import { ToastProvider } from "../components/ui/toast/ToastProvider";
import { loadLanguagePack } from "../i18n/translate";
import { SHOWN_TRANSCRIPT_ENTRIES } from "../lib/listen/transcript";
import { settingsStore } from "../stores/settingsStore";
import { DEFAULT_SETTINGS } from "../stores/settingsRecord";
import { useListenSession } from "./useListenSession";

// One transport per file: every mock re-broadcasts events to the page, so a second one would double them.
const mock: MockTransport = createMockTransport("listen");
const held: { session?: ReturnType<typeof useListenSession> } = {};
const refits: number[] = [];
function Harness() {
  const session = useListenSession((ms) => refits.push(ms));
  useEffect(() => {
    held.session = session;
  });
  return null;
}
const flush = (ms = 0) => act(() => vi.advanceTimersByTimeAsync(ms));
const calls = (cmd: string) => mock.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
const native = async (event: string, payload?: unknown) => {
  act(() => mock.emitNative(event, payload));
  await flush();
};

beforeEach(async () => {
  vi.useFakeTimers();
  localStorage.clear();
  await loadLanguagePack("en");
  settingsStore.setState({ ...DEFAULT_SETTINGS, appLanguage: "en" });
  mock.calls.length = 0;
  for (const cmd of ["start_realtime_session", "create_conversation", "add_message"]) mock.answer(cmd, null);
  mock.answer("get_microphone_status", "granted");
  mock.answer("get_auth_state", { isAuthenticated: true, token: "tok" });
  setTransport(mock);
  render(<ToastProvider><Harness /></ToastProvider>);
  await flush();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("Listen session", () => {
  it("starts one session for two quick presses, with the page setting as source", async () => {
    settingsStore.setState({ audioSource: "system" });
    await flush();
    await act(async () => {
      void held.session?.startListening();
      void held.session?.startListening();
    });
    await flush();
    expect(calls("start_realtime_session")).toEqual([{ token: "tok", audioSource: "system" }]);
    expect(held.session?.isListening).toBe(true);
  });

  it.each(["restricted", "device-not-found"])("without a microphone (%s) says why and offers the system audio", async (status) => {
    mock.answer("get_microphone_status", status);
    mock.answer("save_settings", null);
    await act(async () => void held.session?.startListening());
    await flush();
    expect(screen.getByText(/Listen cannot start: no microphone is available/)).toBeTruthy();
    expect(calls("start_realtime_session")).toEqual([]);
    expect(held.session?.isStarting).toBe(false);
    await act(async () => screen.getByText("Use system audio").click());
    await flush();
    expect(settingsStore.getState().audioSource).toBe("system");
    await act(async () => void held.session?.startListening());
    await flush();
    expect(calls("start_realtime_session")).toEqual([{ token: "tok", audioSource: "system" }]);
  });

  it("shows the mapped text when the native start fails", async () => {
    mock.fail("start_realtime_session", "Session already active");
    await act(async () => void held.session?.startListening());
    await flush();
    expect(screen.getByText("Failed to start Listen.")).toBeTruthy();
    expect(held.session?.isListening).toBe(false);
    expect(held.session?.isStarting).toBe(false);
  });

  it("puts two answers that arrive before the conversation exists into one conversation", async () => {
    let release: (v: unknown) => void = () => undefined;
    mock.answer("create_conversation", (args: Record<string, unknown>) => new Promise((r) => (release = () => r({ id: "c1", title: args.title, messages: [] }))));
    await native("realtime:connected");
    await native("realtime:answer-end", { question: "What is a Go channel?", answer: "A typed pipe." });
    await native("realtime:answer-end", { question: "And a mutex?", answer: "A lock." });
    release(null);
    await flush(10);
    expect(calls("create_conversation")).toHaveLength(1);
    expect(calls("create_conversation")[0]).toMatchObject({ title: "What is a Go channel", conversationType: "listen", initialMessage: { role: "user", type: "audio" } });
    expect(calls("add_message").map((a) => [a.conversationId, (a.message as { content: string }).content])).toEqual([
      ["c1", "A typed pipe."], ["c1", "And a mutex?"], ["c1", "A lock."],
    ]);
  });

  it("stores answers without loading the stored conversations, which Listen never shows", async () => {
    mock.answer("create_conversation", { id: "c1", title: "Q", messages: [] });
    await native("realtime:connected");
    await native("realtime:answer-end", { question: "Q?", answer: "A." });
    expect(calls("add_message")).toHaveLength(1);
    expect(calls("get_conversations")).toEqual([]);
  });

  it("a blank answer stores nothing and keeps the streamed text", async () => {
    await native("realtime:answer-start", { question: "Q" });
    await native("realtime:answer-chunk", { accumulated: "partial" });
    await native("realtime:answer-end", { question: "Q", answer: "   " });
    expect(held.session?.currentAnswer).toBe("partial");
    expect(calls("create_conversation")).toHaveLength(0);
  });

  it("renders the first answer chunk at once and then only the newest of each frame; no chunk outlives its answer", async () => {
    await native("realtime:answer-start", { question: "Q" });
    refits.length = 0;
    act(() => {
      for (const text of ["A", "AB", "ABC"]) mock.emitNative("realtime:answer-chunk", { accumulated: text });
    });
    expect(held.session?.currentAnswer).toBe("A");
    await flush(20);
    expect(held.session?.currentAnswer).toBe("ABC");
    expect(refits).toEqual([50, 50]);

    act(() => mock.emitNative("realtime:answer-chunk", { accumulated: "ABCD" }));
    await native("realtime:answer-end", { question: "Q", answer: "Final." });
    await flush(50);
    expect(held.session?.currentAnswer).toBe("Final.");
  });

  it("asks for the note with the real duration and start time after Stop", async () => {
    vi.setSystemTime(new Date("2026-03-01T10:00:00Z"));
    await act(async () => void held.session?.startListening());
    await flush();
    const startedAt = Date.parse("2026-03-01T10:00:00Z");
    await native("realtime:transcript-final", { text: "hello", isFinal: true });
    await flush(65_000);
    expect(held.session?.elapsedSeconds).toBe(65);
    await act(async () => void held.session?.stopListening());
    await flush();
    await native("realtime:disconnected");
    await flush();
    expect(calls("generate_note_from_transcript")).toEqual([{ transcript: "USER: hello", token: "tok", durationSec: 65, sessionStartedAt: startedAt }]);
  });

  it("gives the note every line of a session longer than the transcript views show", async () => {
    await act(async () => void held.session?.startListening());
    await flush();
    const lines = Array.from({ length: SHOWN_TRANSCRIPT_ENTRIES * 3 }, (_, i) => `line ${i}`);
    for (const text of lines) await native("realtime:transcript-final", { text, isFinal: true });
    await act(async () => void held.session?.stopListening());
    await native("realtime:disconnected");
    expect(calls("generate_note_from_transcript").map((a) => (a as { transcript: string }).transcript))
      .toEqual([lines.map((l) => `USER: ${l}`).join("\n")]);
  });

  it("asks for no note when nothing was transcribed", async () => {
    await native("realtime:connected");
    await native("realtime:disconnected");
    expect(calls("generate_note_from_transcript")).toHaveLength(0);
  });
});

// The native side's record of a running session, as `get_live_session` answers it to a page that loads while it
// runs: the windows were loaded again after their web process ended.
describe("a Listen page loaded while its session runs", () => {
  const now = Date.parse("2026-03-01T10:01:05Z");
  const startedAt = Date.parse("2026-03-01T10:00:00Z");
  const running = {
    startedAt,
    paused: true,
    transcript: [{ text: "So tell me,", at: startedAt + 20_000 }, { text: "how would you scale Postgres?", at: startedAt + 25_000 }],
    question: "how would you scale Postgres?",
    answer: "Start with",
    answering: true,
    answers: [{ question: "Who are you?", answer: "Vorn." }, { question: "And today?", answer: "Listening." }],
  };
  const stored = (content: string, role: string) => ({ role, content, type: "audio", timestamp: startedAt + 5_000 });

  beforeEach(async () => {
    cleanup();
    vi.setSystemTime(now);
    mock.calls.length = 0;
    mock.answer("get_live_session", running);
    // The session's conversation holds the first answer; the second came while no page was there to store it.
    const conversation = { id: "c1", title: "Who are you", type: "listen", createdAt: startedAt + 5_000, updatedAt: startedAt + 5_000 };
    mock.answer("get_conversations", [
      { ...conversation, id: "before", createdAt: startedAt - 3_600_000 },
      { ...conversation, messages: [stored("Who are you?", "user"), stored("Vorn.", "assistant")] },
    ]);
    mock.answer("get_conversation", { ...conversation, messages: [stored("Who are you?", "user"), stored("Vorn.", "assistant")] });
    render(<ToastProvider><Harness /></ToastProvider>);
    await flush();
  });
  afterEach(() => mock.answer("get_live_session", null));

  it("goes on with the session: listening, paused, its clock, its question and the answer so far", () => {
    expect(held.session).toMatchObject({
      isListening: true, isPaused: true, elapsedSeconds: 65, sessionStartedAt: startedAt,
      currentQuestion: "how would you scale Postgres?", currentAnswer: "Start with", isAnswering: true,
    });
  });

  it("stores the answers given while no page was there in the session's conversation, once", () => {
    expect(calls("create_conversation")).toEqual([]);
    expect(calls("add_message").map((a) => [a.conversationId, (a.message as { content: string }).content])).toEqual([
      ["c1", "And today?"], ["c1", "Listening."],
    ]);
  });

  it("stores an answer it heard while it waited for the session's record once, in the session's conversation", async () => {
    cleanup();
    mock.calls.length = 0;
    let tell: (session: unknown) => void = () => undefined;
    mock.answer("get_live_session", () => new Promise((ok) => (tell = ok)));
    render(<ToastProvider><Harness /></ToastProvider>);
    await native("realtime:answer-end", { question: "And today?", answer: "Listening." });
    act(() => tell(running));
    await flush(10);
    expect(calls("create_conversation")).toEqual([]);
    expect(calls("add_message").map((a) => [a.conversationId, (a.message as { content: string }).content])).toEqual([
      ["c1", "And today?"], ["c1", "Listening."],
    ]);
  });

  it("gives the session note what was said before the page loaded and after", async () => {
    await native("realtime:transcript-final", { text: "Any other idea?", isFinal: true });
    await act(async () => void held.session?.stopListening());
    await native("realtime:disconnected");
    expect(calls("generate_note_from_transcript")).toEqual([{
      transcript: "USER: So tell me,\nUSER: how would you scale Postgres?\nUSER: Any other idea?",
      token: "tok", durationSec: 65, sessionStartedAt: startedAt,
    }]);
  });
});
