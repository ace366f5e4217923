import { useEffect } from "react";
import { notesApi } from "../bridge/api/notesApi";
import { logFailure, logger } from "../lib/logger";
import { onSettingsMessage } from "../lib/settingsChannel";
import { settingsStore } from "../stores/settingsStore";
import { SHORTCUTS } from "../stores/settingsRecord";
import { adoptStoredTheme, themeStore } from "../stores/themeStore";
import { useSystemTheme, useThemeSync } from "./useThemeSync";

const CLEANUP_EVERY_MS = 3_600_000;

/** Page start in every window: theme, cross-window sync, stored settings, and the hourly note clean-up. */
export function useAppInit(): void {
  useSystemTheme();
  useThemeSync();

  useEffect(() => {
    // Storage first: what this page read at load may be older than another window's change since,
    // and the broadcast below must not take that change back.
    adoptStoredTheme();
    const theme = themeStore.getState();
    if (theme.currentMode === "system") theme.applySystemTheme();
    else theme.applyThemeToDOM();
    document.documentElement.setAttribute("data-background-opacity", String(theme.backgroundOpacity));
  }, []);

  useEffect(
    () =>
      onSettingsMessage((message) => {
        const store = settingsStore.getState();
        if (message.type === "language-change") store.setAppLanguage(message.language);
        else if (message.type === "listen-speed-mode-change") settingsStore.setState({ listenSpeedMode: message.listenSpeedMode });
        else {
          const next: Record<string, string> = {};
          for (const { field } of SHORTCUTS) {
            const value = message.shortcuts[field];
            if (typeof value === "string") next[field] = value;
          }
          settingsStore.setState(next);
        }
      }),
    [],
  );

  useEffect(() => {
    settingsStore.getState().loadSettings();
    const days = settingsStore.getState().autoDeleteDays;
    if (days > 0) {
      notesApi.cleanupOldNotes(days).catch((error: unknown) => logger.error("[useAppInit] Failed to cleanup old notes:", { error }));
    }
    const timer = window.setInterval(() => {
      const current = settingsStore.getState().autoDeleteDays;
      if (current > 0) notesApi.cleanupOldNotes(current).catch(logFailure("[useAppInit] Failed to cleanup old notes"));
    }, CLEANUP_EVERY_MS);
    return () => window.clearInterval(timer);
  }, []);
}
