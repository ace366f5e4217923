import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setTransport } from "../bridge/bridge";
import { createMockTransport } from "../bridge/mockTransport";
import { SETTINGS_CHANNEL } from "../lib/settingsChannel";
import { settingsStore } from "../stores/settingsStore";
import { DEFAULT_SETTINGS } from "../stores/settingsRecord";
import en from "./packs/en";
import fa from "./packs/fa";
import fr from "./packs/fr";
import { registerPack } from "./translate";
import { useTranslation } from "./useTranslation";

function Title() {
  const { t, language } = useTranslation();
  return <p data-testid="t" data-language={language}>{t("windows", "notes_title", "?")}|{t("errors", "listen_already_active")}</p>;
}
const text = () => screen.getByTestId("t").textContent;

beforeEach(() => {
  registerPack("en", null);
  registerPack("fa", null);
  localStorage.clear();
  settingsStore.setState({ ...DEFAULT_SETTINGS, appLanguage: "fr" });
  setTransport(createMockTransport("notes"));
});
afterEach(cleanup);

describe("useTranslation", () => {
  it("shows French until the chosen pack arrives, then re-renders in it", async () => {
    render(<Title />);
    expect(text()).toBe(`${fr.windows!.notes_title}|${fr.errors!.listen_already_active}`);
    act(() => settingsStore.getState().setAppLanguage("en"));
    await screen.findByText(`${en.windows!.notes_title}|Listen is already active.`);
    expect(document.documentElement.dir).toBe("ltr");
  });

  it("follows a language change announced by another window, right to left for Persian", async () => {
    render(<Title />);
    act(() => {
      const channel = new BroadcastChannel(SETTINGS_CHANNEL);
      channel.postMessage({ type: "language-change", language: "fa" });
      channel.close();
    });
    await screen.findByText(`${fa.windows!.notes_title}|${fa.errors!.listen_already_active}`);
    expect(screen.getByTestId("t").dataset.language).toBe("fa");
    expect(document.documentElement.dir).toBe("rtl");
  });

  it("an unsupported stored code shows French", () => {
    settingsStore.setState({ appLanguage: "xx" });
    render(<Title />);
    expect(screen.getByTestId("t").dataset.language).toBe("fr");
  });
});
