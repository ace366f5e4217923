import type { AppSettings, ShortcutType } from "../bridge/api/settingsApi";

export type PageSettings = {
  audioSource: string;
  autoAnswer: boolean;
  alwaysOnTop: boolean;
  enableNotifications: boolean;
  qualityMode: string;
  listenSpeedMode: string;
  appLanguage: string;
  selectedScenario: string | null;
  showAdvanced: boolean;
  shortcutListen: string;
  shortcutAnswer: string;
  shortcutPanel: string;
  shortcutNotes: string;
  shortcutContext: string;
  shortcutOpacity: string;
  shortcutOpacityUp: string;
  shortcutOpacityDown: string;
  shortcutHide: string;
  shortcutSuggestion1: string;
  shortcutSuggestion2: string;
  shortcutSuggestion3: string;
  shortcutSuggestion4: string;
  detailLevel: string;
  defaultTone: string;
  contextMemory: number;
  privacyMode: string;
  autoDeleteDays: number;
  voiceSensitivity: string;
  stopDelay: number;
  audioQuality: string;
  interfaceOpacity: number;
  hasSeenTutorial: boolean;
  selectedModels: Record<string, string>;
  askModelChoice: string;
  visionModelChoice: string;
  notchNotificationMode: string;
};

export type ShortcutField = Extract<keyof PageSettings, `shortcut${string}`>;

/** Page field, native shortcut type and native settings key, in registration order. */
export const SHORTCUTS: readonly { field: ShortcutField; type: ShortcutType; native: keyof AppSettings["shortcuts"] }[] = [
  { field: "shortcutListen", type: "listen", native: "listen" },
  { field: "shortcutAnswer", type: "answer", native: "answer" },
  { field: "shortcutPanel", type: "panel", native: "panel" },
  { field: "shortcutNotes", type: "notes", native: "notes" },
  { field: "shortcutContext", type: "context", native: "context" },
  { field: "shortcutOpacity", type: "opacity", native: "opacity" },
  { field: "shortcutOpacityUp", type: "opacity_up", native: "opacityUp" },
  { field: "shortcutOpacityDown", type: "opacity_down", native: "opacityDown" },
  { field: "shortcutHide", type: "hide", native: "hide" },
  { field: "shortcutSuggestion1", type: "suggestion1", native: "suggestion1" },
  { field: "shortcutSuggestion2", type: "suggestion2", native: "suggestion2" },
  { field: "shortcutSuggestion3", type: "suggestion3", native: "suggestion3" },
  { field: "shortcutSuggestion4", type: "suggestion4", native: "suggestion4" },
];

export const DEFAULT_SHORTCUTS: Record<ShortcutField, string> = {
  shortcutListen: "CommandOrControl+Shift+L",
  shortcutAnswer: "CommandOrControl+Shift+I",
  shortcutPanel: "CommandOrControl+Shift+P",
  shortcutNotes: "CommandOrControl+Shift+N",
  shortcutContext: "CommandOrControl+Shift+V",
  shortcutOpacity: "CommandOrControl+Shift+O",
  shortcutOpacityUp: "CommandOrControl+Shift+Up",
  shortcutOpacityDown: "CommandOrControl+Shift+Down",
  shortcutHide: "CommandOrControl+Shift+H",
  shortcutSuggestion1: "CommandOrControl+1",
  shortcutSuggestion2: "CommandOrControl+2",
  shortcutSuggestion3: "CommandOrControl+3",
  shortcutSuggestion4: "CommandOrControl+4",
};

export const DEFAULT_SETTINGS: PageSettings = {
  audioSource: "mic",
  autoAnswer: true,
  alwaysOnTop: true,
  enableNotifications: true,
  qualityMode: "balanced",
  listenSpeedMode: "fast",
  appLanguage: "en",
  selectedScenario: null,
  showAdvanced: false,
  ...DEFAULT_SHORTCUTS,
  detailLevel: "medium",
  defaultTone: "professional",
  contextMemory: 5,
  privacyMode: "normal",
  autoDeleteDays: 30,
  voiceSensitivity: "medium",
  stopDelay: 2000,
  audioQuality: "standard",
  interfaceOpacity: 0.9,
  hasSeenTutorial: false,
  selectedModels: {},
  askModelChoice: "gpt",
  visionModelChoice: "gpt",
  notchNotificationMode: "notch",
};

const MODEL_CHOICES = ["gpt", "claude-fast", "claude-advanced"];
const OLD_ANSWER_SHORTCUTS = ["CommandOrControl+Shift+R", "CommandOrControl+Shift+A"];

/** Overlays a stored object on the defaults, keeping only values of the default's type, and repairs old values. */
export function restoreSettings(stored: unknown): PageSettings {
  const out: PageSettings = { ...DEFAULT_SETTINGS, selectedModels: {} };
  if (stored && typeof stored === "object" && !Array.isArray(stored)) {
    const record = out as Record<string, unknown>;
    for (const [key, value] of Object.entries(stored as Record<string, unknown>)) {
      if (!(key in DEFAULT_SETTINGS)) continue;
      const fallback = (DEFAULT_SETTINGS as Record<string, unknown>)[key];
      const sameType = fallback === null ? value === null || typeof value === "string" : typeof value === typeof fallback;
      if (sameType && !(typeof fallback === "object" && fallback !== null && (Array.isArray(value) || value === null))) {
        record[key] = value;
      }
    }
  }
  if (!MODEL_CHOICES.includes(out.askModelChoice)) out.askModelChoice = "gpt";
  if (!MODEL_CHOICES.includes(out.visionModelChoice)) out.visionModelChoice = "gpt";
  if (OLD_ANSWER_SHORTCUTS.includes(out.shortcutAnswer)) out.shortcutAnswer = "CommandOrControl+Shift+I";
  if (out.shortcutContext === "CommandOrControl+Shift+C") out.shortcutContext = "CommandOrControl+Shift+V";
  return out;
}

export function toNativeSettings(s: PageSettings): AppSettings {
  const shortcuts = {} as AppSettings["shortcuts"];
  for (const { field, native } of SHORTCUTS) shortcuts[native] = s[field];
  return {
    audioSource: s.audioSource,
    qualityMode: s.qualityMode,
    alwaysOnTop: s.alwaysOnTop,
    autoDeleteDays: s.autoDeleteDays,
    enableNotifications: s.enableNotifications,
    hasSeenTutorial: s.hasSeenTutorial,
    shortcuts,
  };
}

export function shortcutFields(s: PageSettings): Record<ShortcutField, string> {
  const out = {} as Record<ShortcutField, string>;
  for (const { field } of SHORTCUTS) out[field] = s[field];
  return out;
}
