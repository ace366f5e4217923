import { create } from "zustand";
import { createJSONStorage, persist } from "zustand/middleware";
import { sendEvent } from "../bridge/api/pageEventsApi";
import { logger } from "../lib/logger";
import { storeStorage } from "../lib/storage";
import { settingsStore } from "./settingsStore";
import {
  BUILT_IN_THEMES, COLOR_KEYS, builtIn, clampOpacity, kebab, opacityAlphas, readThemeFields, withAlpha,
  type Theme, type ThemeColors, type ThemeMode,
} from "./themes";

export type ThemeSync = {
  currentTheme: Theme; currentMode: ThemeMode; backgroundOpacity: number; customThemes: Theme[]; sourceId: string;
};

type ThemeState = {
  currentMode: ThemeMode;
  currentTheme: Theme;
  /** A theme painted instead of the chosen one for a while (the tour's dark); never stored or broadcast. */
  override: Theme | null;
  backgroundOpacity: number;
  customThemes: Theme[];
  setMode(mode: ThemeMode): void;
  setTheme(id: string): void;
  setBackgroundOpacity(value: number): void;
  createCustomTheme(input: { name: string; colors: ThemeColors }): string;
  updateCustomTheme(id: string, changes: Partial<Omit<Theme, "id">>): void;
  deleteCustomTheme(id: string): void;
  duplicateTheme(id: string, name: string): string;
  getThemeById(id: string): Theme | undefined;
  getAllThemes(): Theme[];
  applySystemTheme(): void;
  applyThemeToDOM(skipBroadcast?: boolean): void;
  setOverride(theme: Theme | null): void;
  broadcastThemeSync(): void;
  applySync(sync: ThemeSync): void;
};

/** Tags this page's "theme-sync" messages so it can ignore its own. */
export const THEME_SOURCE_ID = Math.random().toString(36).slice(2);
const APPLY_DELAY_MS = 50;
const BUILT_IN_PROPERTIES = [
  "secondary", "accent", "background", "background-solid", "text", "text-secondary", "text-muted", "success",
  "warning", "error", "info", "divider", "overlay",
].map((p) => `--theme-${p}`);
const ALPHA_KEYS = new Set(["primary", "surface", "card", "border"]);

const newThemeId = () => `custom-${Date.now()}-${Math.random().toString(36).slice(2, 8)}`;
const prefersDark = () => typeof window.matchMedia === "function" && window.matchMedia("(prefers-color-scheme: dark)").matches;

function resetThemeClasses(root: HTMLElement, id: string): void {
  for (const cls of [...root.classList]) {
    if (cls === "theme-light" || cls === "theme-dark" || cls.startsWith("theme-custom-")) root.classList.remove(cls);
  }
  root.classList.add(`theme-${id}`);
}

/** Writes a theme onto the root element's custom properties. */
export function paintTheme(root: HTMLElement, theme: Theme, backgroundOpacity: number, interfaceOpacity: number): void {
  root.setAttribute("data-background-opacity", String(backgroundOpacity));
  const { border, card } = opacityAlphas(backgroundOpacity);
  const style = root.style;
  if (theme.isDefault) {
    for (const p of BUILT_IN_PROPERTIES) style.removeProperty(p);
    resetThemeClasses(root, theme.id);
    if (theme.colors.backgroundSolid) {
      style.setProperty("--theme-card", withAlpha(theme.colors.backgroundSolid, card), "important");
      style.setProperty("--theme-border", withAlpha(theme.colors.backgroundSolid, border), "important");
    }
  } else {
    resetThemeClasses(root, theme.id);
    for (const key of COLOR_KEYS) {
      const value = theme.colors[key];
      if (!value) continue;
      const property = `--theme-${kebab(key)}`;
      if (ALPHA_KEYS.has(key)) style.setProperty(property, withAlpha(value, key === "card" ? card : border), "important");
      else style.setProperty(property, value);
    }
    if (!theme.colors.backgroundSolid) {
      style.setProperty("--theme-background-solid", theme.id.includes("light") ? "#f8f9fa" : "#000000");
    }
  }
  style.setProperty("--interface-opacity", String(interfaceOpacity));
  style.setProperty("--interface-opacity-percent", String(Math.round(interfaceOpacity * 100)));
  void root.offsetHeight;
}

/** Another window's theme, or nothing when it lacks the mode, the theme or its sender. */
export function toThemeSync(payload: Record<string, unknown>): ThemeSync | undefined {
  const { currentMode, currentTheme, backgroundOpacity = 20, customThemes = [] } = readThemeFields(payload);
  const sourceId = payload.sourceId;
  if (!currentMode || !currentTheme || typeof sourceId !== "string") return undefined;
  return { currentMode, currentTheme, backgroundOpacity, customThemes, sourceId };
}

let applyTimer: ReturnType<typeof setTimeout> | null = null;

export const useThemeStore = create<ThemeState>()(
  persist(
    (set, get) => ({
      currentMode: "system",
      currentTheme: BUILT_IN_THEMES[0]!,
      override: null,
      backgroundOpacity: 20,
      customThemes: [],

      setMode(mode) {
        set({ currentMode: mode });
        if (mode === "system") return get().applySystemTheme();
        if (mode === "light" || mode === "dark") {
          set({ currentTheme: builtIn(mode)! });
        } else if (get().currentTheme.isDefault) {
          const last = get().customThemes.at(-1);
          if (last) set({ currentTheme: last });
        }
        get().applyThemeToDOM();
      },

      setTheme(id) {
        const theme = get().getThemeById(id);
        if (!theme) return logger.debug(`Theme ${id} not found`);
        const mode: ThemeMode = theme.isDefault && (id === "light" || id === "dark") ? id : "custom";
        set({ currentTheme: theme, currentMode: mode });
        get().applyThemeToDOM();
      },

      setBackgroundOpacity(value) {
        const backgroundOpacity = clampOpacity(value);
        set({ backgroundOpacity });
        document.documentElement.setAttribute("data-background-opacity", String(backgroundOpacity));
        get().applyThemeToDOM();
      },

      createCustomTheme({ name, colors }) {
        const id = newThemeId();
        set({ customThemes: [...get().customThemes, { id, name, isDefault: false, colors: { ...colors } }] });
        get().broadcastThemeSync();
        return id;
      },

      updateCustomTheme(id, changes) {
        const merge = (t: Theme): Theme => ({ ...t, ...changes, colors: { ...t.colors, ...changes.colors }, id, isDefault: false });
        set({ customThemes: get().customThemes.map((t) => (t.id === id ? merge(t) : t)) });
        if (get().currentTheme.id === id) {
          set({ currentTheme: merge(get().currentTheme) });
          get().applyThemeToDOM();
        } else {
          get().broadcastThemeSync();
        }
      },

      deleteCustomTheme(id) {
        if (get().currentTheme.id === id) get().setTheme("dark");
        set({ customThemes: get().customThemes.filter((t) => t.id !== id) });
        get().broadcastThemeSync();
      },

      duplicateTheme(id, name) {
        const source = get().getThemeById(id);
        if (!source) return "";
        const colors = { ...source.colors };
        if (source.isDefault) {
          const root = document.documentElement;
          const previous = root.className;
          resetThemeClasses(root, source.id);
          const computed = getComputedStyle(root);
          for (const key of COLOR_KEYS) {
            if (!colors[key]) colors[key] = computed.getPropertyValue(`--theme-${kebab(key)}`).trim();
          }
          root.className = previous;
        }
        return get().createCustomTheme({ name, colors });
      },

      getThemeById: (id) => builtIn(id) ?? get().customThemes.find((t) => t.id === id),
      getAllThemes: () => [...BUILT_IN_THEMES, ...get().customThemes],

      applySystemTheme() {
        set({ currentTheme: builtIn(prefersDark() ? "dark" : "light")! });
        get().applyThemeToDOM();
      },

      applyThemeToDOM(skipBroadcast = false) {
        const stored = settingsStore.getState().interfaceOpacity;
        const interfaceOpacity = stored ? stored : 0.9;
        if (applyTimer) clearTimeout(applyTimer);
        // A burst of changes paints only the latest state.
        applyTimer = setTimeout(() => {
          applyTimer = null;
          const { currentTheme, override, backgroundOpacity } = get();
          paintTheme(document.documentElement, override ?? currentTheme, backgroundOpacity ?? 20, interfaceOpacity);
        }, APPLY_DELAY_MS);
        if (!skipBroadcast) get().broadcastThemeSync();
      },

      setOverride(theme) {
        set({ override: theme });
        get().applyThemeToDOM(true);
      },

      broadcastThemeSync() {
        const { currentTheme, currentMode, backgroundOpacity, customThemes } = get();
        const payload: ThemeSync = { currentTheme, currentMode, backgroundOpacity, customThemes, sourceId: THEME_SOURCE_ID };
        sendEvent("theme-sync", payload).catch((error: unknown) => logger.error("Failed to broadcast theme sync", { error }));
      },

      applySync(sync) {
        if (sync.sourceId === THEME_SOURCE_ID) return;
        const { currentMode, currentTheme, backgroundOpacity, customThemes } = sync;
        set({ currentMode, currentTheme, backgroundOpacity, customThemes });
        get().applyThemeToDOM(true);
      },
    }),
    {
      name: "vorn-theme-storage",
      version: 0,
      storage: createJSONStorage(() => storeStorage),
      partialize: (s) => ({ currentMode: s.currentMode, currentTheme: s.currentTheme, backgroundOpacity: s.backgroundOpacity, customThemes: s.customThemes }),
      merge: (persisted, current) => ({ ...current, ...readThemeFields(persisted) }),
    },
  ),
);

export const themeStore = useThemeStore;

/**
 * Paints the stored theme at once, before the page's first frame: a window shown as soon as its page has
 * loaded shows its own theme, never the default one first. Nothing is sent to the other windows.
 */
export function paintStoredTheme(): void {
  const { currentMode, currentTheme, override, backgroundOpacity } = themeStore.getState();
  const theme = currentMode === "system" ? builtIn(prefersDark() ? "dark" : "light")! : (override ?? currentTheme);
  const stored = settingsStore.getState().interfaceOpacity;
  paintTheme(document.documentElement, theme, backgroundOpacity ?? 20, stored ? stored : 0.9);
}

/**
 * Takes the theme storage holds now. Another window may have changed it since this page first read it,
 * and its "theme-sync" message may have come before this page listened.
 */
export function adoptStoredTheme(): void {
  void themeStore.persist.rehydrate();
}

/** Opacity after the "toggle-background-opacity" shortcut. */
export const toggledOpacity = (current: number) => (current > 35 ? 20 : 90);

/** Opacity after "adjust-background-opacity": ten steps by the sign of the payload; 0 changes nothing. */
export function adjustedOpacity(current: number, delta: unknown): number {
  const sign = Math.sign(Number(delta) || 0);
  return sign === 0 ? current : clampOpacity(current + 10 * sign);
}
