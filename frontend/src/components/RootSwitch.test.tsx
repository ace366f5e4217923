import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setTransport } from "../bridge/bridge";
import { createMockTransport, type MockTransport } from "../bridge/mockTransport";
import { parseRoute } from "../lib/route";
import { RootSwitch } from "./RootSwitch";

let mock: MockTransport;
beforeEach(() => {
  mock = createMockTransport("main");
  setTransport(mock);
});
afterEach(cleanup);

describe("RootSwitch", () => {
  it.each([
    ["", "HUB"],
    ["#/foo", "HUB"],
    ["#/notch", "NotchNotification"],
    ["#/listen", "ListenWindow"],
    ["#listen", "ListenWindow"],
    ["#/listenrail", "ListenRailWindow"],
    ["#/inputhistory", "ConversationHistoryWindow"],
    ["#/contexthistory", "ConversationHistoryWindow"],
    ["#/hubbrightness", "HubBrightnessWindow"],
    ["#/auth", "AuthComponent"],
    ["#/detached-note?noteId=abc", "DetachedNoteWindow"],
  ])("%s shows %s", async (hash, view) => {
    render(<RootSwitch flags={parseRoute(hash)} />);
    expect((await screen.findByTestId("view")).dataset.view).toBe(view);
  });

  it("a detached note without an id shows the missing-id message", () => {
    render(<RootSwitch flags={parseRoute("#/detached-note")} />);
    expect(screen.getByText("Erreur")).toBeTruthy();
    expect(screen.getByText("ID de note manquant")).toBeTruthy();
  });
});
