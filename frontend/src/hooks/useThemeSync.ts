import { useEffect } from "react";
import { listen, type Unlisten } from "../bridge/bridge";
import { logger } from "../lib/logger";
import { adjustedOpacity, themeStore, toggledOpacity, type ThemeSync } from "../stores/themeStore";

function useListen<T>(name: string, handler: (payload: T) => void, failure?: string): void {
  useEffect(() => {
    let gone = false;
    let off: Unlisten | undefined;
    listen<T>(name, (e) => !gone && handler(e.payload)).then(
      (u) => (gone ? u() : (off = u)),
      (error: unknown) => failure && logger.error(failure, { error }),
    );
    return () => {
      gone = true;
      off?.();
    };
  }, [name, handler, failure]);
}

const onThemeSync = (payload: ThemeSync) => {
  if (payload && typeof payload === "object") themeStore.getState().applySync(payload);
};
const onToggle = () => {
  const s = themeStore.getState();
  s.setBackgroundOpacity(toggledOpacity(s.backgroundOpacity));
};
const onAdjust = (delta: unknown) => {
  const s = themeStore.getState();
  const next = adjustedOpacity(s.backgroundOpacity, delta);
  if (next !== s.backgroundOpacity) s.setBackgroundOpacity(next);
};

/** Other windows' theme changes, and the two opacity shortcut events. */
export function useThemeSync(): void {
  useListen<ThemeSync>("theme-sync", onThemeSync, "❌ useThemeSync: Failed to set up theme sync listener:");
  useListen<unknown>("toggle-background-opacity", onToggle);
  useListen<unknown>("adjust-background-opacity", onAdjust);
}

/** While the mode is "system", follows the system colour scheme. */
export function useSystemTheme(): void {
  useEffect(() => {
    if (typeof window.matchMedia !== "function") return;
    const query = window.matchMedia("(prefers-color-scheme: dark)");
    const onChange = () => {
      if (themeStore.getState().currentMode === "system") themeStore.getState().applySystemTheme();
    };
    query.addEventListener("change", onChange);
    return () => query.removeEventListener("change", onChange);
  }, []);
}
