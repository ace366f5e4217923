import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setTransport } from "../../../bridge/bridge";
import { createMockTransport, type MockTransport } from "../../../bridge/mockTransport";
import { useAskChat } from "../../../features/chat/hooks/useAskChat";
import { loadLanguagePack } from "../../../i18n/translate";
import { settingsStore } from "../../../stores/settingsStore";
import { DEFAULT_SETTINGS } from "../../../stores/settingsRecord";
import { ToastProvider } from "../../ui/toast/ToastProvider";
import InputWindow from "./InputWindow";

window.__vornWindowLabel = "input";
// One transport per file: every mock re-broadcasts events to the page, so a second one would double them.
const mock: MockTransport = createMockTransport("input");

function AskPage() {
  return <InputWindow ask={useAskChat()} />;
}

const flush = (ms = 0) => act(() => vi.advanceTimersByTimeAsync(ms));
const calls = (cmd: string) => mock.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
// As the native side and the history window send them: addressed to this window.
const toAsk = async (event: string, payload?: unknown) => {
  act(() => mock.emitNative(event, payload, "input"));
  await flush();
};
const storedIn = (id: string) =>
  (calls("add_message") as { conversationId: string; message: { role: string; content: string } }[])
    .filter((c) => c.conversationId === id)
    .map((c) => [c.message.role, c.message.content]);
const shownMessages = () => screen.queryAllByTestId("chat-message").map((m) => m.textContent);
const showing = (texts: string[]) => texts.map((text) => expect.stringContaining(text));

const PICKED = {
  id: "picked", title: "Earlier", conversationType: "ask", createdAt: 1, updatedAt: 2,
  messages: [{ id: "m1", role: "user", content: "An older question", type: "text", timestamp: 1 }],
};
const FRESH = { id: "fresh", title: "Nouvelle conversation", conversationType: "ask", createdAt: 3, updatedAt: 3, messages: [] };

beforeEach(async () => {
  vi.useFakeTimers();
  localStorage.clear();
  await loadLanguagePack("en");
  settingsStore.setState({ ...DEFAULT_SETTINGS, appLanguage: "en" });
  mock.calls.length = 0;
  mock.answer("get_auth_state", { isAuthenticated: true, token: "tok" });
  mock.answer("get_listen_context", null);
  mock.answer("get_recent_transcript", []);
  mock.answer("create_conversation", { id: "asked", title: "Why", messages: [] });
  mock.answer("add_message", (a: { message: unknown }) => a.message);
  mock.answer("stream_chat", () => new Promise(() => {}));
  setTransport(mock);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("Ask's reply in flight", () => {
  it.each([
    ["a conversation picked in history", PICKED, ["An older question"]],
    ["a new conversation", FRESH, []],
  ])("goes on into the conversation that asked when %s is loaded", async (_what, loaded, shownAfter) => {
    render(<ToastProvider><AskPage /></ToastProvider>);
    await flush();
    fireEvent.change(screen.getByTestId("chat-textarea"), { target: { value: "Why is the sky blue?" } });
    fireEvent.keyDown(screen.getByTestId("chat-textarea"), { key: "Enter" });
    await flush();
    expect(calls("stream_chat")).toHaveLength(1);
    await toAsk("text-chat-chunk", "Because light ");

    await toAsk("conversationhistory:selected", loaded);
    expect(shownMessages()).toEqual(showing(shownAfter));
    expect(screen.queryByTestId("chat-streaming")).toBeNull();
    await toAsk("text-chat-chunk", "scatters.");
    await toAsk("text-chat-end", { success: true, usage: { total_tokens: 9 }, model: "gpt-4o-mini" });

    // The whole reply reached the conversation that asked; the loaded one got nothing of it.
    expect(storedIn("asked")).toEqual([["assistant", "Because light scatters."]]);
    expect(storedIn(loaded.id)).toEqual([]);
    expect(shownMessages()).toEqual(showing(shownAfter));

    // The next question belongs to the loaded conversation.
    fireEvent.change(screen.getByTestId("chat-textarea"), { target: { value: "And at sunset?" } });
    fireEvent.keyDown(screen.getByTestId("chat-textarea"), { key: "Enter" });
    await flush();
    expect(storedIn(loaded.id)).toEqual([["user", "And at sunset?"]]);
    expect(calls("stream_chat")).toHaveLength(2);
  });
});
