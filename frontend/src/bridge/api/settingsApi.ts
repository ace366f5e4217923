import { failureMessage } from "../../lib/failure";
import { invoke } from "../bridge";

export type ShortcutType =
  | "listen" | "answer" | "panel" | "notes" | "context" | "hide" | "opacity" | "opacity_up" | "opacity_down"
  | "suggestion1" | "suggestion2" | "suggestion3" | "suggestion4";

export type NativeShortcuts = {
  listen: string; answer: string; panel: string; notes: string; context: string; hide: string; opacity: string;
  opacityUp: string; opacityDown: string; suggestion1: string; suggestion2: string; suggestion3: string;
  suggestion4: string;
};

/** The settings record the native side keeps. */
export type AppSettings = {
  audioSource: string;
  qualityMode: string;
  alwaysOnTop: boolean;
  autoDeleteDays: number;
  enableNotifications: boolean;
  hasSeenTutorial: boolean;
  shortcuts: NativeShortcuts;
};

export type ShortcutResult = { success: true } | { success: false; error: string };

export const settingsApi = {
  getSettings: () => invoke<AppSettings>("get_settings"),
  saveSettings: (settings: AppSettings) => invoke<null>("save_settings", { settings }),
  /** Never rejects: a refusal comes back as `success` false with the native text. */
  registerAppShortcut: async (shortcutType: ShortcutType, accelerator: string): Promise<ShortcutResult> => {
    try {
      await invoke<null>("register_app_shortcut", { shortcutType, accelerator });
      return { success: true };
    } catch (reason) {
      return { success: false, error: failureMessage(reason) };
    }
  },
};
