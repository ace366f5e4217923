import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setTransport } from "../bridge/bridge";
import { createMockTransport, type MockTransport } from "../bridge/mockTransport";
import { adjustedOpacity, paintStoredTheme, paintTheme, themeStore, THEME_SOURCE_ID, toggledOpacity, toThemeSync } from "./themeStore";
import { BUILT_IN_THEMES, withAlpha, type Theme } from "./themes";

let mock: MockTransport;
const root = () => document.documentElement;
const dark = BUILT_IN_THEMES[0]!;
const custom = (id: string, colors: Partial<Theme["colors"]>): Theme => ({ id, name: id, isDefault: false, colors: { ...dark.colors, backgroundSolid: "", ...colors } });

beforeEach(() => {
  mock = createMockTransport("main");
  setTransport(mock);
  root().className = "";
  root().removeAttribute("style");
  themeStore.setState({ currentMode: "dark", currentTheme: dark, override: null, backgroundOpacity: 20, customThemes: [] });
});

// A test that changed the theme leaves the store's deferred paint (50 ms) pending: a timer due later
// fires after it, so the paint lands in this test's document and never in a torn-down one.
afterEach(() => new Promise((resolve) => setTimeout(resolve, 100)));

describe("painting the stored theme at page start", () => {
  // A window's page paints its theme before its first frame, synchronously: no default dark frame first.
  it("paints the light theme and its opacity at once, and tells no other window", () => {
    const light = BUILT_IN_THEMES[1]!;
    themeStore.setState({ currentMode: "light", currentTheme: light, backgroundOpacity: 91 });
    mock.calls.length = 0;
    paintStoredTheme();
    expect(root().classList.contains("theme-light")).toBe(true);
    expect(root().getAttribute("data-background-opacity")).toBe("91");
    expect(mock.calls).toEqual([]);
  });
});

describe("painting a theme", () => {
  it("the dark built-in at opacity 20 sets card and border from its solid colour", () => {
    paintTheme(root(), dark, 20, 0.9);
    expect(root().style.getPropertyValue("--theme-card")).toBe("rgba(4, 4, 4, 0.32)");
    expect(root().style.getPropertyValue("--theme-border")).toBe("rgba(4, 4, 4, 0.27)");
    expect(root().style.getPropertyPriority("--theme-card")).toBe("important");
    expect(root().classList.contains("theme-dark")).toBe(true);
    expect(root().style.getPropertyValue("--interface-opacity-percent")).toBe("90");
  });

  it("a custom theme replaces alphas, kebab-cases keys and swaps classes", () => {
    root().classList.add("theme-light", "theme-custom-old", "keep");
    paintTheme(root(), custom("custom-1", { primary: "#ff0000", textMuted: "#123456", card: "rgb(1, 2, 3)" }), 100, 0.5);
    expect(root().style.getPropertyValue("--theme-primary")).toBe("rgba(255, 0, 0, 0.95)");
    expect(root().style.getPropertyValue("--theme-card")).toBe("rgba(1, 2, 3, 1)");
    expect(root().style.getPropertyValue("--theme-text-muted")).toBe("#123456");
    expect(root().style.getPropertyValue("--theme-background-solid")).toBe("#000000");
    expect([...root().classList].sort()).toEqual(["keep", "theme-custom-1"]);
  });

  it.each([
    ["#abc", 0.5, "rgba(170, 187, 204, 0.5)"],
    ["rgba(1, 2, 3, 0.1)", 0.3, "rgba(1, 2, 3, 0.3)"],
    ["red", 0.3, "red"],
  ])("%s with alpha %s is %s", (color, alpha, expected) => {
    expect(withAlpha(color, alpha)).toBe(expected);
  });
});

describe("opacity shortcuts", () => {
  it.each([
    [36, 20], [35, 90], [90, 20],
  ])("toggle at %s gives %s", (current, expected) => {
    expect(toggledOpacity(current)).toBe(expected);
  });
  it.each([
    [95, 10, 100], [5, -10, 0], [50, 0, 50], [50, -3, 40], [50, "x", 50],
  ])("adjust at %s by %s gives %s", (current, delta, expected) => {
    expect(adjustedOpacity(current, delta)).toBe(expected);
  });
});

describe("theme store", () => {
  it("broadcasts changes tagged with this page's id and ignores its own sync", async () => {
    themeStore.getState().setBackgroundOpacity(150);
    expect(themeStore.getState().backgroundOpacity).toBe(100);
    await new Promise((r) => setTimeout(r, 0));
    const sent = mock.calls.find((c) => c.cmd === "plugin:event|emit")!;
    expect(sent.args).toMatchObject({ event: "theme-sync", payload: { backgroundOpacity: 100, sourceId: THEME_SOURCE_ID } });
    themeStore.getState().applySync({ currentTheme: dark, currentMode: "light", backgroundOpacity: 5, customThemes: [], sourceId: THEME_SOURCE_ID });
    expect(themeStore.getState().backgroundOpacity).toBe(100);
    themeStore.getState().applySync({ currentTheme: dark, currentMode: "dark", backgroundOpacity: 5, customThemes: [], sourceId: "other" });
    expect(themeStore.getState().backgroundOpacity).toBe(5);
    expect(JSON.parse(localStorage.getItem("vorn-theme-storage")!)).toMatchObject({ state: { backgroundOpacity: 5 }, version: 0 });
  });

  it("deleting the current custom theme falls back to dark", () => {
    const id = themeStore.getState().createCustomTheme({ name: "Mine", colors: { ...dark.colors } });
    themeStore.getState().setTheme(id);
    expect(themeStore.getState().currentMode).toBe("custom");
    themeStore.getState().deleteCustomTheme(id);
    expect(themeStore.getState().currentTheme.id).toBe("dark");
    expect(themeStore.getState().getAllThemes().map((t) => t.id)).toEqual(["dark", "light"]);
  });
});

describe("another window's theme-sync", () => {
  const mine = custom("custom-1", { backgroundSolid: "#123456" });
  it.each([
    ["a whole message", { currentMode: "custom", currentTheme: mine, backgroundOpacity: 40, customThemes: [mine], sourceId: "w" },
      { currentMode: "custom", currentTheme: mine, backgroundOpacity: 40, customThemes: [mine], sourceId: "w" }],
    ["a built-in is its own definition, the opacity clamped, unreadable themes dropped",
      { currentMode: "dark", currentTheme: { id: "dark", colors: {} }, backgroundOpacity: 250, customThemes: [mine, { id: 3 }, null], sourceId: "w" },
      { currentMode: "dark", currentTheme: dark, backgroundOpacity: 100, customThemes: [mine], sourceId: "w" }],
    ["defaults for what is missing", { currentMode: "light", currentTheme: mine, sourceId: "w" },
      { currentMode: "light", currentTheme: mine, backgroundOpacity: 20, customThemes: [], sourceId: "w" }],
    ["no mode", { currentTheme: mine, sourceId: "w" }, undefined],
    ["an unknown mode", { currentMode: "neon", currentTheme: mine, sourceId: "w" }, undefined],
    ["a theme without colours", { currentMode: "dark", currentTheme: { id: "x" }, sourceId: "w" }, undefined],
    ["no sender", { currentMode: "dark", currentTheme: mine }, undefined],
  ])("%s", (_name, payload, expected) => {
    expect(toThemeSync(payload as Record<string, unknown>)).toEqual(expected);
  });
});

describe("a passing override", () => {
  it("paints over the chosen theme without storing or broadcasting it, and gives it back", async () => {
    themeStore.getState().setMode("light");
    await vi.waitFor(() => expect(root().classList.contains("theme-light")).toBe(true));
    const stored = localStorage.getItem("vorn-theme-storage");
    const before = mock.calls.length;
    themeStore.getState().setOverride(dark);
    await vi.waitFor(() => expect(root().classList.contains("theme-dark")).toBe(true));
    expect(localStorage.getItem("vorn-theme-storage")).toBe(stored);
    expect(mock.calls.slice(before).filter((c) => c.cmd === "plugin:event|emit")).toEqual([]);
    themeStore.getState().setOverride(null);
    await vi.waitFor(() => expect(root().classList.contains("theme-light")).toBe(true));
  });
});
