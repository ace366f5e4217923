import { useEffect, useState } from "react";
import { notesApi } from "../../bridge/api/notesApi";
import { logger } from "../../lib/logger";
import { isNoteId, type Note } from "../../lib/notes/note";
import { notesService } from "../../services/notesService";
import { useBridgeListener } from "../useBridgeListener";

/** "missing": the store holds no note of that id; "failed": the store could not be read. */
export type LoadState = "loading" | "ready" | "missing" | "failed";

/** One note read from the store and kept up to date by "notes:updated" and "notes:deleted". */
export function useLoadNote(noteId: string) {
  const [note, setNote] = useState<Note | null>(null);
  const [state, setState] = useState<LoadState>("loading");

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
  }, [noteId]);

  useBridgeListener(notesApi.onNoteUpdated, (updated) => {
    if (updated.id !== noteId) return;
    setNote(updated);
    setState("ready");
  }, [noteId]);
  useBridgeListener(notesApi.onNoteCreated, (created) => {
    if (created.id !== noteId) return;
    setNote(created);
    setState("ready");
  }, [noteId]);
  useBridgeListener(notesApi.onNoteDeleted, ({ id }) => {
    if (id === noteId) setState("missing");
  }, [noteId]);

  // An id that is not a note id names no note.
  return { note, setNote, state: isNoteId(noteId) ? state : "missing" };
}
