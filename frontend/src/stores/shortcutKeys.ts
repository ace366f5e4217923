import type { ShortcutField } from "./settingsRecord";

/** Whether the browser runs on a Mac: the Command key there, Ctrl everywhere else. */
export const isMacPlatform = (platform: string = navigator.platform) => platform.toUpperCase().includes("MAC");

type Modifier = "Cmd" | "Ctrl" | "Alt" | "Shift" | "Super";
const MODIFIER_ORDER: readonly Modifier[] = ["Cmd", "Ctrl", "Alt", "Shift", "Super"];

// Every spelling of a modifier, lower-cased, with its meaning on a Mac and elsewhere. On Linux the Command
// words mean Ctrl (as the native side registers them), and the logo key is Super.
const MODIFIERS: Record<string, { mac: Modifier; other: Modifier }> = {
  commandorcontrol: { mac: "Cmd", other: "Ctrl" },
  cmdorctrl: { mac: "Cmd", other: "Ctrl" },
  command: { mac: "Cmd", other: "Ctrl" },
  cmd: { mac: "Cmd", other: "Ctrl" },
  meta: { mac: "Cmd", other: "Ctrl" },
  control: { mac: "Ctrl", other: "Ctrl" },
  ctrl: { mac: "Ctrl", other: "Ctrl" },
  option: { mac: "Alt", other: "Alt" },
  alt: { mac: "Alt", other: "Alt" },
  shift: { mac: "Shift", other: "Shift" },
  super: { mac: "Cmd", other: "Super" },
};

// Key names as the accelerator spells them, lower-cased, with the one name compared.
const KEY_NAMES: Record<string, string> = {
  esc: "Escape", escape: "Escape", return: "Enter", enter: "Enter", space: "Space", tab: "Tab",
  backspace: "Backspace", delete: "Delete", del: "Delete", up: "Up", down: "Down", left: "Left", right: "Right",
  arrowup: "Up", arrowdown: "Down", arrowleft: "Left", arrowright: "Right",
  slash: "/", minus: "-", equal: "=", comma: ",", period: ".", semicolon: ";", quote: "'", backquote: "`",
  backslash: "\\", bracketleft: "[", bracketright: "]",
};

// Key codes of the keyboard event whose accelerator name is a character.
const CODE_KEYS: Record<string, string> = {
  Slash: "/", Minus: "-", Equal: "=", Comma: ",", Period: ".", Semicolon: ";", Quote: "'", Backquote: "`",
  Backslash: "\\", BracketLeft: "[", BracketRight: "]",
};

const MODIFIER_CODES = new Set(["MetaLeft", "MetaRight", "ControlLeft", "ControlRight", "AltLeft", "AltRight", "ShiftLeft", "ShiftRight", "OSLeft", "OSRight"]);

const isModifierWord = (part: string) => part.trim().toLowerCase() in MODIFIERS;

function keyName(part: string): string {
  const lower = part.toLowerCase();
  if (lower in KEY_NAMES) return KEY_NAMES[lower]!;
  return part.length === 1 ? part.toUpperCase() : part[0]!.toUpperCase() + part.slice(1);
}

/**
 * The one form in which combinations are compared: modifiers in a fixed order without repeats, then the
 * key under one name ("cmd+shift+esc", "Shift+Command+Escape" and, off a Mac, "Ctrl+Shift+Escape" all
 * read "Ctrl+Shift+Escape"). Empty for an empty text.
 */
export function canonicalShortcut(text: string, mac: boolean): string {
  const held = new Set<Modifier>();
  const keys: string[] = [];
  // "+" on its own is a key: "Ctrl++" ends with it.
  const parts = text.split("+").map((p) => p.trim());
  parts.forEach((part, i) => {
    if (part === "") {
      if (i === parts.length - 1 && parts.length > 1 && parts[i - 1] === "") keys.push("+");
      return;
    }
    const modifier = MODIFIERS[part.toLowerCase()];
    if (modifier) held.add(mac ? modifier.mac : modifier.other);
    else keys.push(keyName(part));
  });
  return [...MODIFIER_ORDER.filter((m) => held.has(m)), ...keys].join("+");
}

const CTRL_ALT_F_KEYS = Array.from({ length: 12 }, (_, i) => `Ctrl+Alt+F${i + 1}`);

/** Combinations the system keeps for itself; compared in the canonical form. */
export const RESERVED_SHORTCUTS: readonly string[] = [
  "Cmd+R", "Cmd+Shift+R", "Cmd+Q", "Cmd+W", "Cmd+Tab", "Cmd+Alt+Esc", "Ctrl+R", "Ctrl+Shift+R", "Ctrl+Q", "Ctrl+W",
  "Ctrl+Tab", "Ctrl+Alt+Esc", "Cmd+Shift+Q", "Cmd+Alt+Q", "Cmd+Alt+W", "Cmd+Alt+R", "Cmd+Shift+W", "Cmd+Shift+Tab",
  "Cmd+Shift+Alt+Esc", "Ctrl+Shift+Q", "Ctrl+Alt+Q", "Ctrl+Alt+W", "Ctrl+Alt+R", "Ctrl+Shift+W", "Ctrl+Shift+Tab",
  "Ctrl+Shift+Alt+Esc", "Cmd+Space", "Cmd+Option+Space", "Cmd+Shift+Space", "Cmd+T", "Ctrl+T", "Cmd+Shift+T",
  "Ctrl+Shift+T", "Cmd+Slash", "Ctrl+Slash", "Cmd+Shift+Slash", "Ctrl+Shift+Slash",
  // The Linux desktops' own: window switching and closing, run dialog, terminal, lock, log-out, workspaces,
  // virtual terminals and the Super-key shell bindings.
  "Alt+Tab", "Alt+Shift+Tab", "Alt+Escape", "Alt+Space", "Alt+F1", "Alt+F2", "Alt+F4", "Alt+F7", "Alt+F8", "Alt+F10",
  "Ctrl+Alt+Tab", "Ctrl+Alt+Delete", "Ctrl+Alt+Backspace", "Ctrl+Alt+T", "Ctrl+Alt+L", "Ctrl+Alt+D",
  "Ctrl+Alt+Up", "Ctrl+Alt+Down", "Ctrl+Alt+Left", "Ctrl+Alt+Right", "Ctrl+Alt+Shift+Up", "Ctrl+Alt+Shift+Down",
  "Ctrl+Alt+Shift+Left", "Ctrl+Alt+Shift+Right", ...CTRL_ALT_F_KEYS,
  "Super+Tab", "Super+Space", "Super+A", "Super+D", "Super+H", "Super+L", "Super+M", "Super+S", "Super+V",
  "Super+Up", "Super+Down", "Super+Left", "Super+Right", "Shift+Super+Tab",
];

export type ShortcutProblem = "error_requires_modifier" | "error_requires_primary_key" | "error_system_reserved" | "error_already_used";

export const PROBLEM_TEXTS: Record<ShortcutProblem, string> = {
  error_requires_modifier: "⚠️ Must start with a modifier (Cmd, Ctrl, Alt, Shift)",
  error_requires_primary_key: "⚠️ Add a key after the modifiers",
  error_system_reserved: "🚫 Reserved system shortcut",
  error_already_used: "⚠️ Shortcut already in use",
};

/** Why a captured combination cannot be the shortcut of `field`, or null when it can; first failure wins. */
export function shortcutProblem(text: string, field: ShortcutField, current: Record<ShortcutField, string>, mac: boolean): ShortcutProblem | null {
  const parts = text.split("+");
  if (parts.length < 2 || !isModifierWord(parts[0]!)) return "error_requires_modifier";
  if (isModifierWord(parts.at(-1)!)) return "error_requires_primary_key";
  const canonical = canonicalShortcut(text, mac);
  if (RESERVED_SHORTCUTS.some((r) => canonicalShortcut(r, mac) === canonical)) return "error_system_reserved";
  const taken = Object.entries(current).some(([other, value]) => other !== field && value !== "" && canonicalShortcut(value, mac) === canonical);
  return taken ? "error_already_used" : null;
}

export type KeyPress = { code: string; metaKey: boolean; ctrlKey: boolean; altKey: boolean; shiftKey: boolean };

/** The combination a key press makes ("Ctrl+Shift+K"), or null for a press of modifiers alone. */
export function capturedShortcut(e: KeyPress, mac: boolean): string | null {
  if (MODIFIER_CODES.has(e.code)) return null;
  const parts: string[] = [];
  if (e.metaKey && mac) parts.push("Cmd");
  if (e.ctrlKey) parts.push("Ctrl");
  if (e.altKey) parts.push("Alt");
  if (e.shiftKey) parts.push("Shift");
  if (e.metaKey && !mac) parts.push("Super");
  let key = e.code;
  if (/^Key[A-Z]$/.test(key)) key = key.slice(3);
  else if (/^Digit\d$/.test(key)) key = key.slice(5);
  else if (key.startsWith("Arrow")) key = key.slice(5);
  else if (key in CODE_KEYS) key = CODE_KEYS[key]!;
  parts.push(key);
  return parts.join("+");
}

const MAC_GLYPHS: Record<string, string> = {
  Cmd: "⌘", Ctrl: "⌃", Alt: "⌥", Shift: "⇧", Space: "␣", Enter: "⏎", Tab: "⇥", Escape: "⎋", Backspace: "⌫",
  Delete: "⌦", Up: "↑", Down: "↓", Left: "←", Right: "→",
};
// Linux keyboards print names on their keys; only the arrows are drawn.
const KEY_LABELS: Record<string, string> = { Escape: "Esc", Up: "↑", Down: "↓", Left: "←", Right: "→" };

/** The pills of a stored accelerator, as the keys of this platform's keyboard read. */
export function shortcutPills(text: string, mac: boolean): string[] {
  const canonical = canonicalShortcut(text, mac);
  if (!canonical) return [];
  return splitCanonical(canonical).map((part) => (mac ? MAC_GLYPHS[part] : KEY_LABELS[part]) ?? part);
}

/** One line for the help view ("Ctrl+Shift+↑"), or "" for an empty value. */
export function shortcutLine(text: string, mac: boolean): string {
  const canonical = canonicalShortcut(text, mac);
  return canonical ? splitCanonical(canonical).map((p) => KEY_LABELS[p] ?? p).join("+") : "";
}

const splitCanonical = (canonical: string) => (canonical.endsWith("++") ? [...canonical.slice(0, -2).split("+"), "+"] : canonical.split("+"));
