import { create } from "zustand";
import type { AppSettings, ShortcutResult, ShortcutType } from "../bridge/api/settingsApi";
import { isSupportedLanguage } from "../i18n/languages";
import { translate } from "../i18n/translate";
import { logger } from "../lib/logger";
import { postSettingsMessage } from "../lib/settingsChannel";
import { STORAGE_KEYS, readItem, writeItem } from "../lib/storage";
import { normalizeAccelerator } from "./accelerator";
import {
  DEFAULT_SETTINGS, DEFAULT_SHORTCUTS, SHORTCUTS, restoreSettings, shortcutFields, toNativeSettings,
  type PageSettings, type ShortcutField,
} from "./settingsRecord";

/**
 * What the store's intents need of the world outside the page: the native settings and shortcuts, the
 * notes store, the panel window and the other pages. The store only states what it wants; the page's
 * bridge carries it out (settingsEffects.ts, installed at start-up).
 */
export type SettingsEffects = {
  saveNative(settings: AppSettings): Promise<unknown>;
  registerShortcut(type: ShortcutType, accelerator: string): Promise<ShortcutResult>;
  cleanupOldNotes(days: number): Promise<unknown>;
  closePanelWindow(): Promise<unknown>;
  announceTutorialRestart(): Promise<unknown>;
};

const notInstalled = () => Promise.reject(new Error("the settings effects are not installed"));
let effects: SettingsEffects = {
  saveNative: notInstalled, registerShortcut: notInstalled, cleanupOldNotes: notInstalled,
  closePanelWindow: notInstalled, announceTutorialRestart: notInstalled,
};
export function installSettingsEffects(installed: SettingsEffects): void {
  effects = installed;
}

type NativeField = "audioSource" | "alwaysOnTop" | "enableNotifications" | "qualityMode" | "listenSpeedMode";

type Actions = {
  saveSettings(partial: Partial<PageSettings>): void;
  loadSettings(): void;
  setAudioSource(v: string): Promise<boolean>;
  setAlwaysOnTop(v: boolean): Promise<boolean>;
  setEnableNotifications(v: boolean): Promise<boolean>;
  setQualityMode(v: string): Promise<boolean>;
  setListenSpeedMode(v: string): Promise<boolean>;
  setHasSeenTutorial(v: boolean): Promise<boolean>;
  setAppLanguage(v: string): void;
  setAutoAnswer(v: boolean): boolean;
  setShowAdvanced(v: boolean): void;
  setAudioQuality(v: string): void;
  setInterfaceOpacity(v: number): void;
  setSelectedModel(feature: string, model: string): void;
  getSelectedModel(feature: string): string | undefined;
  setAskModelChoice(v: string): void;
  setVisionModelChoice(v: string): void;
  setNotchNotificationMode(v: string): void;
  setAutoDeleteDays(days: number): Promise<void>;
  setShortcut(field: ShortcutField, value: string): Promise<ShortcutResult>;
  resetSettings(): Promise<boolean>;
  resetAudioSettings(): Promise<boolean>;
  resetShortcutSettings(): Promise<boolean>;
  resetPrivacySettings(): boolean;
  resetStyleSettings(): boolean;
  /** Resolves once the tour has been asked for, so that its button stays busy until then. */
  restartTutorial(): Promise<void>;
};

export type SettingsState = PageSettings & Actions;

const stripActions = (state: SettingsState): PageSettings => {
  const record = {} as Record<string, unknown>;
  for (const key of Object.keys(DEFAULT_SETTINGS)) record[key] = (state as unknown as Record<string, unknown>)[key];
  return record as PageSettings;
};

function readStored(): Record<string, unknown> | null {
  const text = readItem(STORAGE_KEYS.settings);
  if (!text) return null;
  try {
    const parsed: unknown = JSON.parse(text);
    return parsed && typeof parsed === "object" && !Array.isArray(parsed) ? (parsed as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

// Models the backend no longer serves, and the one that took each one's place: a choice stored before the
// change reads as its successor.
const RETIRED_MODELS: Record<string, string> = { "gpt-5.5": "gpt-5.6" };

function messageLanguage(s: PageSettings): string {
  return isSupportedLanguage(s.appLanguage) ? s.appLanguage : "fr";
}

export const useSettingsStore = create<SettingsState>()((set, get) => {
  const record = () => stripActions(get());
  const mirror = () => effects.saveNative(toNativeSettings(record()));

  async function nativeSetter<K extends NativeField>(field: K, value: PageSettings[K]): Promise<boolean> {
    const old = get()[field];
    get().saveSettings({ [field]: value } as Partial<PageSettings>);
    try {
      await mirror();
      return true;
    } catch (error) {
      logger.error(`Failed to save ${field}`, { error });
      get().saveSettings({ [field]: old } as Partial<PageSettings>);
      return false;
    }
  }

  async function registerShortcut(type: ShortcutType, accelerator: string) {
    return effects.registerShortcut(type, String(normalizeAccelerator(accelerator)));
  }

  // All thirteen at once, judged together; a refused one is not reverted.
  async function registerDefaultShortcuts(): Promise<boolean> {
    const results = await Promise.all(SHORTCUTS.map(({ type, field }) => registerShortcut(type, DEFAULT_SHORTCUTS[field])));
    return results.every((r) => r.success);
  }

  return {
    ...DEFAULT_SETTINGS,

    saveSettings(partial) {
      const before = record();
      // Merge with what is stored, so that a field another window changed is neither overwritten in storage
      // with this page's stale copy nor sent back to the native side by the next mirror.
      const merged = restoreSettings({ ...before, ...(readStored() ?? {}), ...partial });
      set(merged);
      const failure = writeItem(STORAGE_KEYS.settings, JSON.stringify(merged));
      if (failure) logger.error("Error saving settings:", { error: failure });
      if (partial.appLanguage !== undefined && partial.appLanguage !== before.appLanguage) {
        postSettingsMessage({ type: "language-change", language: partial.appLanguage });
      }
      if (partial.listenSpeedMode !== undefined && partial.listenSpeedMode !== before.listenSpeedMode) {
        postSettingsMessage({ type: "listen-speed-mode-change", listenSpeedMode: partial.listenSpeedMode });
      }
      const shortcutChanged = SHORTCUTS.some(({ field }) => partial[field] !== undefined && partial[field] !== before[field]);
      if (shortcutChanged) postSettingsMessage({ type: "shortcuts-change", shortcuts: shortcutFields(record()) });
    },

    loadSettings() {
      const text = readItem(STORAGE_KEYS.settings);
      if (!text) return set({ ...DEFAULT_SETTINGS });
      try {
        set(restoreSettings(JSON.parse(text)));
      } catch (error) {
        logger.error("Error loading settings:", { error });
        set({ ...DEFAULT_SETTINGS });
      }
    },

    setAudioSource: (v) => nativeSetter("audioSource", v),
    setAlwaysOnTop: (v) => nativeSetter("alwaysOnTop", v),
    setEnableNotifications: (v) => nativeSetter("enableNotifications", v),
    setQualityMode: (v) => nativeSetter("qualityMode", v),
    setListenSpeedMode: () => nativeSetter("listenSpeedMode", "fast"),
    async setHasSeenTutorial(v) {
      get().saveSettings({ hasSeenTutorial: v });
      try {
        await mirror();
        return true;
      } catch (error) {
        logger.error("Failed to save hasSeenTutorial", { error });
        return false;
      }
    },

    setAppLanguage: (v) => get().saveSettings({ appLanguage: v }),
    setAutoAnswer: (v) => (get().saveSettings({ autoAnswer: v }), true),
    setShowAdvanced: (v) => get().saveSettings({ showAdvanced: v }),
    setAudioQuality: (v) => get().saveSettings({ audioQuality: v }),
    setInterfaceOpacity: (v) => get().saveSettings({ interfaceOpacity: v }),
    setSelectedModel: (feature, model) => get().saveSettings({ selectedModels: { ...get().selectedModels, [feature]: model } }),
    getSelectedModel(feature) {
      const model = get().selectedModels[feature];
      return model && model in RETIRED_MODELS ? RETIRED_MODELS[model] : model;
    },
    setAskModelChoice: (v) => get().saveSettings({ askModelChoice: v }),
    setVisionModelChoice: (v) => get().saveSettings({ visionModelChoice: v }),
    setNotchNotificationMode: (v) => get().saveSettings({ notchNotificationMode: v }),

    async setAutoDeleteDays(days) {
      get().saveSettings({ autoDeleteDays: days });
      if (days > 0) {
        await effects.cleanupOldNotes(days).catch((error: unknown) =>
          logger.error("Failed to cleanup old notes after autoDeleteDays change", { error }));
      }
    },

    async setShortcut(field, value) {
      const entry = SHORTCUTS.find((s) => s.field === field);
      if (!entry) return { success: false, error: `Unknown shortcut ${field}` };
      const language = messageLanguage(record());
      const old = get()[field];
      get().saveSettings({ [field]: value });
      await mirror().catch(() => null);
      // A refusal puts the previous shortcut back, in the page and on the native side, and says why.
      const revert = async (error: string, warning: string): Promise<ShortcutResult> => {
        get().saveSettings({ [field]: old });
        await mirror().catch(() => null);
        logger.warn(warning, { error });
        return { success: false, error };
      };
      try {
        const result = await registerShortcut(entry.type, value);
        if (result.success) return result;
        return await revert(result.error || translate(language, "settings", "toast_shortcut_register_failed",
          "Unable to register this shortcut. It may already be in use."), `Shortcut registration failed for ${entry.type}, reverting value`);
      } catch {
        return await revert(translate(language, "settings", "toast_shortcut_register_failed_now", "Unable to register this shortcut right now."),
          `Shortcut registration crashed for ${entry.type}, reverting value`);
      }
    },

    async resetSettings() {
      // The defaults go to storage as well: a reload must not bring the old record back.
      get().saveSettings({ ...DEFAULT_SETTINGS, selectedModels: {} });
      try {
        await mirror();
      } catch (error) {
        logger.error("Failed to reset settings", { error });
        return false;
      }
      // The hot keys follow at once, so that the keys shown are the keys that act.
      return registerDefaultShortcuts();
    },

    async resetAudioSettings() {
      const results = [
        await get().setAudioSource("mic"),
        await get().setEnableNotifications(true),
        await get().setQualityMode("balanced"),
        await get().setListenSpeedMode("fast"),
      ];
      const d = DEFAULT_SETTINGS;
      get().saveSettings({ audioQuality: d.audioQuality, voiceSensitivity: d.voiceSensitivity, stopDelay: d.stopDelay });
      return results.every(Boolean);
    },

    async resetShortcutSettings() {
      const language = messageLanguage(record());
      get().saveSettings({ ...DEFAULT_SHORTCUTS });
      await mirror().catch(() => null);
      const allOk = await registerDefaultShortcuts();
      if (!allOk) {
        logger.warn(translate(language, "shortcuts_tab", "toast_reset_partial", "Some shortcuts could not be restored. Please review conflicts."));
      }
      return allOk;
    },

    resetPrivacySettings: () => (get().saveSettings({ privacyMode: "normal", autoDeleteDays: 30 }), true),
    resetStyleSettings: () => (get().saveSettings({ interfaceOpacity: 0.9 }), true),

    async restartTutorial() {
      await get().setHasSeenTutorial(false);
      await effects.closePanelWindow().catch((error: unknown) =>
        logger.error("Failed to close panel window before tutorial restart", { error }));
      await effects.announceTutorialRestart().catch((error: unknown) => logger.error("Failed to emit tutorial:restart", { error }));
    },
  };
});

/** The store outside React. */
export const settingsStore = useSettingsStore;

/** Setter per shortcut field, by the names the settings panel uses. */
export const shortcutSetters = Object.fromEntries(
  SHORTCUTS.map(({ field }) => [`set${field[0]!.toUpperCase()}${field.slice(1)}`, (v: string) => settingsStore.getState().setShortcut(field, v)]),
) as Record<`set${Capitalize<ShortcutField>}`, (v: string) => Promise<ShortcutResult>>;
