import { useCallback, useEffect, useState } from "react";
import { notesApi } from "../../../bridge/api/notesApi";
import { logFailure, logger } from "../../../lib/logger";
import { isNoteId, type Note } from "../model/note";
import { notesService } from "../services/notesService";
import { useBridgeListener } from "../../../hooks/useBridgeListener";

/**
 * "missing": the store holds no note of that id; "deleted": it did while this view showed it;
 * "failed": the store could not be read (the view may try again).
 */
export type LoadState = "loading" | "ready" | "missing" | "deleted" | "failed";

/** One note read from the store and kept up to date by its events and the clean-up. */
export function useLoadNote(noteId: string) {
  const [note, setNote] = useState<Note | null>(null);
  const [state, setState] = useState<LoadState>("loading");
  const [attempt, setAttempt] = useState(0);

  useEffect(() => {
    if (!isNoteId(noteId)) return;
    let gone = false;
    notesService.getNote(noteId).then((found) => {
      if (gone) return;
      setNote(found);
      setState(found ? "ready" : "missing");
    }, (error: unknown) => {
      logger.error("❌ useLoadNote: Failed to load note:", { error });
      if (!gone) setState("failed");
    });
    return () => {
      gone = true;
    };
  }, [noteId, attempt]);

  const retry = useCallback(() => {
    setState("loading");
    setAttempt((n) => n + 1);
  }, []);
  const shown = (found: Note) => {
    setNote(found);
    setState("ready");
  };
  const gone = () => setState((s) => (s === "ready" ? "deleted" : "missing"));

  useBridgeListener(notesApi.onNoteUpdated, (updated) => updated.id === noteId && shown(updated), [noteId]);
  useBridgeListener(notesApi.onNoteCreated, (created) => created.id === noteId && shown(created), [noteId]);
  useBridgeListener(notesApi.onNoteDeleted, ({ id }) => id === noteId && gone(), [noteId]);
  useBridgeListener(notesApi.onNotesCleared, () => gone(), [noteId]);
  // The clean-up says how many notes went, not which: this one is looked for again.
  useBridgeListener(notesApi.onNotesCleanup, ({ count }) => {
    if (count > 0 && isNoteId(noteId)) {
      notesService.getNote(noteId).then((found) => found === null && gone(), logFailure("Failed to look for the note after the clean-up"));
    }
  }, [noteId]);

  // An id that is not a note id names no note.
  return { note, state: isNoteId(noteId) ? state : "missing", retry };
}
