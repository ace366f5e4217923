import { useCallback, useState } from "react";
import { readItem, STORAGE_KEYS, writeItem } from "../../../lib/storage";

export type NotesViewMode = "grid" | "list" | "calendar";
const MODES: readonly NotesViewMode[] = ["grid", "list", "calendar"];

export function storedViewMode(): NotesViewMode {
  const stored = MODES.find((m) => m === readItem(STORAGE_KEYS.notesViewMode));
  if (stored) return stored;
  return readItem(STORAGE_KEYS.notesViewModeLegacy) === "calendar" ? "calendar" : "grid";
}

/**
 * Grid, table or calendar, shared by the page's windows through web storage. The notes window opens on a
 * set of notes, never on the calendar, so it starts in grid when the stored mode is the calendar.
 */
export function useNotesViewMode() {
  const [mode, setMode] = useState<NotesViewMode>(() => (storedViewMode() === "list" ? "list" : "grid"));
  const change = useCallback((next: NotesViewMode | ((current: NotesViewMode) => NotesViewMode)) => {
    setMode((current) => {
      const chosen = typeof next === "function" ? next(current) : next;
      // A refused write only means the next window opens in the default mode.
      if (chosen !== current) writeItem(STORAGE_KEYS.notesViewMode, chosen);
      return chosen;
    });
  }, []);
  return [mode, change] as const;
}
