import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useEffect } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setTransport } from "../../../bridge/bridge";
import { createMockTransport, type MockTransport } from "../../../bridge/mockTransport";
import { useVisionAnalysis } from "../../../features/chat/hooks/useVisionAnalysis";
import { loadLanguagePack } from "../../../i18n/translate";
import { settingsStore } from "../../../stores/settingsStore";
import { DEFAULT_SETTINGS } from "../../../stores/settingsRecord";
import { ToastProvider } from "../../ui/toast/ToastProvider";
import ContextWindow from "./ContextWindow";

window.__vornWindowLabel = "context";
// One transport per file: every mock re-broadcasts events to the page, so a second one would double them.
const mock: MockTransport = createMockTransport("context");
const IMAGE = "data:image/jpeg;base64,/9j/4AAQ";

const held: { vision?: ReturnType<typeof useVisionAnalysis> } = {};
function VisionPage() {
  const vision = useVisionAnalysis();
  useEffect(() => {
    held.vision = vision;
  });
  return <ContextWindow vision={vision} />;
}

const flush = (ms = 0) => act(() => vi.advanceTimersByTimeAsync(ms));
const calls = (cmd: string) => mock.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
// The stream's events are addressed to this window; the visibility event, as the native side sends it, to "main".
const native = async (event: string, payload?: unknown, target = "context") => {
  act(() => mock.emitNative(event, payload, target));
  await flush();
};
const shown = (visible: boolean) => native("window-visibility-changed", { window: "context", visible }, "main");

/** The analysis streams stay open until the test ends them. */
let endStream: (() => void)[] = [];

async function openPage({ mode, visible }: { mode: "auto" | "on-question"; visible: boolean }) {
  localStorage.setItem("vorn_vision_analyze_mode", mode);
  mock.answer("plugin:window|is_visible", visible);
  render(<ToastProvider><VisionPage /></ToastProvider>);
  await flush();
}

beforeEach(async () => {
  vi.useFakeTimers();
  localStorage.clear();
  sessionStorage.clear();
  await loadLanguagePack("en");
  settingsStore.setState({ ...DEFAULT_SETTINGS, appLanguage: "en" });
  mock.calls.length = 0;
  endStream = [];
  for (const cmd of ["create_conversation", "add_message", "update_listen_context"]) mock.answer(cmd, { id: "v1", messages: [] });
  mock.answer("get_auth_state", { isAuthenticated: true, token: "tok" });
  mock.answer("get_permissions_status", { screen: "granted", accessibility: "granted", platform: "linux" });
  mock.answer("capture_screen", IMAGE);
  mock.answer("stream_vision_chat", () => new Promise((resolve) => endStream.push(() => resolve(null))));
  setTransport(mock);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

async function finishStream(text: string) {
  await native("text-chat-chunk", text);
  await native("text-chat-end", { success: true, usage: null, model: null });
  act(() => endStream.shift()?.());
  await flush();
}

describe("Vision's screen analysis", () => {
  it("captures nothing while its window is hidden, then analyses once when it is shown", async () => {
    await openPage({ mode: "auto", visible: false });
    await flush(2000);
    expect(calls("capture_screen")).toEqual([]);

    await shown(true);
    await flush(100);
    expect(calls("capture_screen")).toHaveLength(1);
    expect(calls("stream_vision_chat")).toEqual([expect.objectContaining({ imageData: IMAGE, token: "tok" })]);
  });

  it("starts one analysis for two triggers within 5 s, and another after", async () => {
    await openPage({ mode: "on-question", visible: true });
    const start = async () => {
      let run: Promise<string> = Promise.resolve("");
      act(() => void (run = held.vision!.analyze()));
      await flush();
      return { run };
    };
    const first = await start();
    await finishStream("First.");
    const second = await start();
    await flush(5000);
    const third = await start();
    await finishStream("Second.");
    expect([await first.run, await second.run, await third.run]).toEqual(["done", "refused", "done"]);
    expect(calls("capture_screen")).toHaveLength(2);
  });

  it("lets no second analysis join a slow stream once its ticket has expired", async () => {
    await openPage({ mode: "auto", visible: true });
    expect(calls("stream_vision_chat")).toHaveLength(1);
    await flush(20_000);
    expect(sessionStorage.getItem("vision-active-ticket")).toBe("COMPLETED");
    let second: Promise<string> = Promise.resolve("");
    act(() => void (second = held.vision!.analyze()));
    expect(await second).toBe("refused");
    expect(calls("capture_screen")).toHaveLength(1);

    await finishStream("A terminal with a failing test.");
    expect(screen.getAllByText("A terminal with a failing test.").length).toBeGreaterThan(0);
    expect(calls("update_listen_context")).toEqual([{ context: { screenContext: "A terminal with a failing test." } }]);
  });

  it("forgets the analysis when hidden, and a hidden page does not start another", async () => {
    await openPage({ mode: "auto", visible: true });
    await finishStream("An editor.");
    expect(localStorage.getItem("vision-last-response")).toBe("An editor.");
    await shown(false);
    await flush(10_000);
    expect(localStorage.getItem("vision-last-response")).toBeNull();
    expect(calls("capture_screen")).toHaveLength(1);
  });

  it("in \"On question\" mode captures when a question is asked, with the question as the prompt", async () => {
    await openPage({ mode: "on-question", visible: true });
    await flush(2000);
    expect(calls("capture_screen")).toEqual([]);

    fireEvent.change(screen.getByTestId("chat-textarea"), { target: { value: "What does this error mean?" } });
    fireEvent.keyDown(screen.getByTestId("chat-textarea"), { key: "Enter" });
    await flush();
    expect(calls("stream_vision_chat")).toEqual([expect.objectContaining({ prompt: "What does this error mean?" })]);
    await finishStream("The import path is wrong.");
    expect(screen.getByText("What does this error mean?")).toBeTruthy();
  });

  it("shows a failed stream's error text and never passes it on as an analysis", async () => {
    await openPage({ mode: "auto", visible: true });
    await native("text-chat-chunk", "Half an ans");
    await native("text-chat-end", { success: false, error: "timed out" });
    act(() => endStream.shift()?.());
    await flush();
    expect(screen.getByText("Unable to connect right now. Check your internet connection.")).toBeTruthy();
    expect(calls("update_listen_context")).toEqual([]);
    expect(calls("add_message")).toEqual([]);
  });

  it("without a session token stores nothing: no empty conversation is left behind", async () => {
    mock.answer("get_auth_state", { isAuthenticated: false, token: null });
    await openPage({ mode: "auto", visible: true });
    await flush(100);
    expect(calls("capture_screen")).toHaveLength(1);
    expect(calls("stream_vision_chat")).toEqual([]);
    expect(calls("create_conversation")).toEqual([]);
    expect(calls("add_message")).toEqual([]);
  });

  it("warns with the Linux wording and captures nothing when screen capture is not granted", async () => {
    mock.answer("get_permissions_status", { screen: "denied", accessibility: "granted", platform: "linux" });
    await openPage({ mode: "auto", visible: true });
    expect(calls("capture_screen")).toEqual([]);
    expect(screen.getByText(/desktop's privacy settings/)).toBeTruthy();
  });
});

describe("Vision's follow-up reply in flight", () => {
  const picked = {
    id: "picked", title: "Earlier", conversationType: "vision", createdAt: 1, updatedAt: 2,
    messages: [{ id: "m1", role: "user", content: "An older question", type: "vision", timestamp: 1 }],
  };
  const fresh = { id: "fresh", title: "Nouvelle conversation", conversationType: "vision", createdAt: 3, updatedAt: 3, messages: [] };
  const storedIn = (id: string) =>
    (calls("add_message") as { conversationId: string; message: { role: string; content: string } }[])
      .filter((c) => c.conversationId === id)
      .map((c) => [c.message.role, c.message.content]);

  it.each([
    ["a conversation picked in history", picked],
    ["a new conversation", fresh],
  ])("goes on into the conversation that asked when %s is loaded", async (_what, loaded) => {
    await openPage({ mode: "auto", visible: true });
    await finishStream("An editor with a failing test.");
    fireEvent.change(screen.getByTestId("chat-textarea"), { target: { value: "Which test?" } });
    fireEvent.keyDown(screen.getByTestId("chat-textarea"), { key: "Enter" });
    await flush();
    expect(calls("stream_chat")).toEqual([expect.objectContaining({ feature: "vision" })]);
    await native("text-chat-chunk", "The login ");

    // The history window sends its choice to its opener alone.
    await native("conversationhistory:selected", loaded);
    expect(screen.queryByTestId("chat-streaming")).toBeNull();
    await native("text-chat-chunk", "test.");
    await native("text-chat-end", { success: true, usage: null, model: "gpt-4o-mini" });

    expect(storedIn("v1")).toEqual([["assistant", "An editor with a failing test."], ["user", "Which test?"], ["assistant", "The login test."]]);
    expect(storedIn(loaded.id)).toEqual([]);
    expect(screen.queryAllByText("The login test.")).toEqual([]);
  });
});

