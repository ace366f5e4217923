import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setTransport } from "../../../bridge/bridge";
import { createMockTransport } from "../../../bridge/mockTransport";
import { loadLanguagePack } from "../../../i18n/translate";
import { settingsStore } from "../../../stores/settingsStore";
import { DEFAULT_SETTINGS } from "../../../stores/settingsRecord";
import ConversationHistoryWindow from "./ConversationHistoryWindow";

const mock = createMockTransport("inputhistory");
const pressed = () => screen.getAllByRole("button", { pressed: true }).map((b) => b.textContent);

beforeEach(async () => {
  await loadLanguagePack("en");
  settingsStore.setState({ ...DEFAULT_SETTINGS, appLanguage: "en" });
  window.__vornWindowLabel = "inputhistory";
  window.location.hash = "#/inputhistory";
  window.__conversationHistoryInitialType = "ask";
  mock.answer("get_conversations", []);
  setTransport(mock);
  render(<ConversationHistoryWindow />);
  await act(async () => {});
  fireEvent.click(screen.getByRole("button", { name: /filt/i }));
});
afterEach(() => {
  cleanup();
  delete window.__vornWindowLabel;
  delete window.__conversationHistoryInitialType;
});

describe("conversation history window", () => {
  it("starts with the kind its window was given", () => {
    expect(pressed()).toEqual(["Ask"]);
  });

  it("takes a new kind only from a show addressed to its own window", async () => {
    await act(async () => mock.emitNative("conversationhistory:show", "vision", "contexthistory"));
    expect(pressed()).toEqual(["Ask"]);
    await act(async () => mock.emitNative("conversationhistory:show", "vision", "inputhistory"));
    expect(pressed()).toEqual(["Vision"]);
  });

  it("reads the list afresh each time it is shown", async () => {
    const loads = () => mock.calls.filter((c) => c.cmd === "get_conversations").length;
    const before = loads();
    mock.answer("get_conversations", [{ id: "n1", title: "Fresh one", conversationType: "ask", createdAt: 1, updatedAt: 1, messages: [] }]);
    await act(async () => mock.emitNative("conversationhistory:show", "ask", "inputhistory"));
    expect(loads()).toBe(before + 1);
    expect(await screen.findByText("Fresh one")).toBeTruthy();
  });
});
