import { describe, expect, it } from "vitest";
import { DEFAULT_SHORTCUTS } from "./settingsRecord";
import { canonicalShortcut, capturedShortcut, shortcutLine, shortcutPills, shortcutProblem, type KeyPress } from "./shortcutKeys";

describe("canonicalShortcut", () => {
  it.each([
    ["Cmd+Alt+Esc", false, "Ctrl+Alt+Escape"],
    ["Control+Option+Escape", false, "Ctrl+Alt+Escape"],
    ["Shift+Command+escape", true, "Cmd+Shift+Escape"],
    ["CommandOrControl+Shift+N", false, "Ctrl+Shift+N"],
    ["CommandOrControl+Shift+N", true, "Cmd+Shift+N"],
    ["Shift+Ctrl+Shift+k", false, "Ctrl+Shift+K"],
    ["Super+Shift+l", false, "Shift+Super+L"],
    ["Ctrl+Slash", false, "Ctrl+/"],
    ["Ctrl+/", false, "Ctrl+/"],
    ["Alt+f4", false, "Alt+F4"],
    ["Ctrl++", false, "Ctrl++"],
    ["", false, ""],
  ])("%j (mac %s) reads %j", (text, mac, expected) => {
    expect(canonicalShortcut(text, mac)).toBe(expected);
  });
});

describe("shortcutProblem", () => {
  const current = { ...DEFAULT_SHORTCUTS, shortcutNotes: "Cmd+Shift+N", shortcutHide: "" };
  it.each([
    ["K", false, "error_requires_modifier"],
    ["Ctrl", false, "error_requires_modifier"],
    ["Ctrl+Shift", false, "error_requires_primary_key"],
    ["Ctrl+Q", false, "error_system_reserved"],
    // The reserved list's spellings and the captured ones meet in one form.
    ["Ctrl+Alt+Escape", false, "error_system_reserved"],
    ["Alt+Cmd+Escape", true, "error_system_reserved"],
    ["Cmd+Alt+Space", true, "error_system_reserved"],
    ["Ctrl+Shift+/", false, "error_system_reserved"],
    // The Linux desktop's own.
    ["Alt+Tab", false, "error_system_reserved"],
    ["Alt+F4", false, "error_system_reserved"],
    ["Ctrl+Alt+T", false, "error_system_reserved"],
    ["Super+L", false, "error_system_reserved"],
    ["Ctrl+Alt+F3", false, "error_system_reserved"],
    // Another row's value, whatever form it is stored in.
    ["Ctrl+Shift+N", false, "error_already_used"],
    ["Ctrl+Shift+V", false, "error_already_used"],
    ["Cmd+Shift+N", true, "error_already_used"],
    // The row's own value and empty rows are not compared.
    ["Ctrl+Shift+L", false, null],
    ["Ctrl+Shift+H", false, null],
    ["Ctrl+Shift+K", false, null],
    ["Super+K", false, null],
  ])("%j (mac %s): %s", (text, mac, expected) => {
    expect(shortcutProblem(text, "shortcutListen", current, mac)).toBe(expected);
  });
});

describe("capturedShortcut", () => {
  const press = (code: string, held: Partial<KeyPress> = {}): KeyPress => ({ code, metaKey: false, ctrlKey: false, altKey: false, shiftKey: false, ...held });
  it.each([
    [press("KeyK", { ctrlKey: true, shiftKey: true }), false, "Ctrl+Shift+K"],
    [press("KeyK", { metaKey: true, shiftKey: true }), true, "Cmd+Shift+K"],
    [press("KeyK", { metaKey: true, shiftKey: true }), false, "Shift+Super+K"],
    [press("Digit3", { altKey: true, ctrlKey: true }), false, "Ctrl+Alt+3"],
    [press("ArrowUp", { ctrlKey: true }), false, "Ctrl+Up"],
    [press("Slash", { ctrlKey: true }), false, "Ctrl+/"],
    [press("F5", { altKey: true }), false, "Alt+F5"],
    [press("KeyK"), false, "K"],
    [press("ShiftLeft", { shiftKey: true }), false, null],
    [press("MetaRight", { metaKey: true }), true, null],
  ])("%j (mac %s) gives %j", (e, mac, expected) => {
    expect(capturedShortcut(e, mac)).toBe(expected);
  });
});

describe("key display", () => {
  it.each([
    ["CommandOrControl+Shift+Up", false, ["Ctrl", "Shift", "↑"], "Ctrl+Shift+↑"],
    ["CommandOrControl+Shift+Up", true, ["⌘", "⇧", "↑"], "Cmd+Shift+↑"],
    ["Option+Escape", false, ["Alt", "Esc"], "Alt+Esc"],
    ["Super+Space", false, ["Super", "Space"], "Super+Space"],
    ["", false, [], ""],
  ])("%j (mac %s)", (text, mac, pills, line) => {
    expect(shortcutPills(text, mac)).toEqual(pills);
    expect(shortcutLine(text, mac)).toBe(line);
  });
});
