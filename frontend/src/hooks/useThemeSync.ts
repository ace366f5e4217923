import { useEffect } from "react";
import { onEvent, type EventName, type EventPayload } from "../bridge/api/pageEventsApi";
import type { Unlisten } from "../bridge/bridge";
import { logger } from "../lib/logger";
import { adjustedOpacity, adoptStoredTheme, themeStore, toThemeSync, toggledOpacity } from "../stores/themeStore";

function useListen<N extends EventName>(name: N, handler: (payload: EventPayload<N>) => void, failure?: string, onListening?: () => void): void {
  useEffect(() => {
    let gone = false;
    let off: Unlisten | undefined;
    onEvent(name, (payload) => !gone && handler(payload)).then(
      (u) => {
        if (gone) return u();
        off = u;
        onListening?.();
      },
      (error: unknown) => failure && logger.error(failure, { error }),
    );
    return () => {
      gone = true;
      off?.();
    };
  }, [name, handler, failure, onListening]);
}

const onThemeSync = (payload: Record<string, unknown>) => {
  const sync = toThemeSync(payload);
  if (sync) themeStore.getState().applySync(sync);
  else logger.warn("Ignored a theme-sync message without a mode, a theme or a sender");
};
// What another window changed before this page listened is in storage; the others already have it.
const onThemeSyncListening = () => {
  adoptStoredTheme();
  themeStore.getState().applyThemeToDOM(true);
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
  useListen("theme-sync", onThemeSync, "❌ useThemeSync: Failed to set up theme sync listener:", onThemeSyncListening);
  useListen("toggle-background-opacity", onToggle);
  useListen("adjust-background-opacity", onAdjust);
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
