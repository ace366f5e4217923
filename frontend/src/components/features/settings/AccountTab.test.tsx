import { act, cleanup, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setTransport } from "../../../bridge/bridge";
import { createMockTransport, type MockTransport } from "../../../bridge/mockTransport";
import { loadLanguagePack } from "../../../i18n/translate";
import { DEFAULT_SETTINGS } from "../../../stores/settingsRecord";
import { settingsStore } from "../../../stores/settingsStore";
import { ToastProvider } from "../../ui/toast/ToastProvider";
import { AccountTab } from "./AccountTab";

let mock: MockTransport;
beforeEach(async () => {
  await loadLanguagePack("en");
  settingsStore.setState({ ...DEFAULT_SETTINGS, appLanguage: "en" });
  mock = createMockTransport("panel");
  setTransport(mock);
});
afterEach(cleanup);

const accountButtons = () => within(screen.getByTestId("account-state")).queryAllByRole("button").map((b) => b.textContent);

describe("the account tab", () => {
  it.each([
    [{ isAuthenticated: true, token: "t" }, "Sign out"],
    [{ isAuthenticated: false, token: null }, "Sign in"],
  ])("shows no account button before the sign-in state is read, then the one for %j", async (state, button) => {
    let answer!: (value: unknown) => void;
    mock.answer("get_auth_state", () => new Promise((resolve) => (answer = resolve)));
    render(<ToastProvider><AccountTab /></ToastProvider>);
    await act(() => Promise.resolve());
    expect(accountButtons()).toEqual([]);
    await act(async () => answer(state));
    expect(accountButtons()).toEqual([button]);
  });

  it("offers to sign in when the state cannot be read", async () => {
    mock.fail("get_auth_state", "keyring locked");
    render(<ToastProvider><AccountTab /></ToastProvider>);
    expect(await screen.findByRole("button", { name: "Sign in" })).toBeTruthy();
  });
});
