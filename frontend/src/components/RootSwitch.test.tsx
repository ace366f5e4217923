import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setTransport } from "../bridge/bridge";
import { createMockTransport, type MockTransport } from "../bridge/mockTransport";
import { parseRoute } from "../lib/routes";
import { RootSwitch, preloadRouteView } from "./RootSwitch";
import { ToastProvider } from "./ui/toast/ToastProvider";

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
    ["#/permissions", "PermissionComponent"],
    ["#/update", "UpdateWindowRoute"],
    ["#/detached-note?noteId=abc", "DetachedNoteWindow"],
  ])("%s shows %s", async (hash, view) => {
    render(<ToastProvider><RootSwitch route={parseRoute(hash)} /></ToastProvider>);
    // Lazy views load their module first, which takes longer when the whole suite runs in parallel.
    expect((await screen.findByTestId("view", undefined, { timeout: 30000 })).dataset.view).toBe(view);
  }, 30000);

  it("a detached note without an id shows the missing-id message", () => {
    render(<RootSwitch route={parseRoute("#/detached-note")} />);
    expect(screen.getByText("Erreur")).toBeTruthy();
    expect(screen.getByText("ID de note manquant")).toBeTruthy();
  });

  it("a preloaded view renders in the first frame, without suspending", async () => {
    await preloadRouteView(parseRoute("#/notesrail"));
    render(<RootSwitch route={parseRoute("#/notesrail")} />);
    expect(screen.getByTestId("view").dataset.view).toBe("NotesRailWindow");
  });
});
