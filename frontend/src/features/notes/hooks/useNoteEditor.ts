import { useCallback, useRef, useState } from "react";
import { failureMessage } from "../../../lib/failure";
import { logFailure } from "../../../lib/logger";
import { notesApi } from "../../../bridge/api/notesApi";
import type { Note } from "../model/note";
import { changesSince, editsOf, mergeIncoming, type NoteEdits } from "../model/noteEdits";
import { noteDraftKey, removeItem } from "../../../lib/storage";
import { notesService, type NoteChanges } from "../services/notesService";
import { useBridgeListener } from "../../../hooks/useBridgeListener";
import { readNoteDraft } from "./noteDraft";
import { useAutoSave, type SaveState } from "./useAutoSave";

/** The store's answer when the note is gone. */
const MISSING = "Query returned no rows";

/** Saves are held while the user has not chosen between two versions; the draft keeps the edits meanwhile. */
class HeldForChoice extends Error {}

export type NoteEditor = {
  edits: NoteEdits;
  /** The note as the store last told this view. */
  stored: Note;
  edit: (change: Partial<NoteEdits>) => void;
  saveState: SaveState;
  /** The other window's version, while the user has not chosen between it and their own edits. */
  conflict: Note | null;
  keepMine: () => void;
  takeTheirs: () => void;
  /** The note was deleted (in this window, elsewhere, or by the clean-up): nothing more is saved. */
  deleted: boolean;
  /** Stores content at once (an applied answer), outside the pause of typing. */
  storeNow: (changes: NoteChanges) => Promise<Note>;
};

/**
 * One note being edited in one view. A save sends only the fields changed here; another window's save is
 * taken in when this view has no edit pending, and when both changed the same field the user chooses.
 */
export function useNoteEditor(note: Note, onSaveError: (error: unknown) => void): NoteEditor {
  const [draft] = useState(() => readNoteDraft(note.id));
  const [edits, setEdits] = useState<NoteEdits>(() => ({ ...editsOf(note), ...(draft ?? {}) }));
  const [stored, setStored] = useState(note);
  const [conflict, setConflict] = useState<Note | null>(null);
  const [deleted, setDeleted] = useState(false);
  // Bumped by the user's edits and choices only: what another window wrote is taken in without a save.
  const [version, setVersion] = useState(0);
  // What the async saves and the event handlers read; every change below updates it with the state.
  const latest = useRef({ edits, stored, conflict, deleted });
  const sending = useRef<NoteChanges | null>(null);
  const manual = note.noteType === "manual";

  const adopt = useCallback((next: { edits: NoteEdits; base: Note }) => {
    latest.current = { ...latest.current, edits: next.edits, stored: next.base };
    setEdits(next.edits);
    setStored(next.base);
  }, []);

  const markDeleted = useCallback(() => {
    latest.current = { ...latest.current, deleted: true, conflict: null };
    setDeleted(true);
    setConflict(null);
    removeItem(noteDraftKey(note.id));
  }, [note.id]);

  const save = async () => {
    const now = latest.current;
    if (now.deleted) return;
    if (now.conflict) throw new HeldForChoice();
    const changes = changesSince(now.edits, now.stored, manual);
    if (!changes) return;
    sending.current = changes;
    try {
      const answer = await notesService.updateNote(note.id, changes);
      adopt({ edits: latest.current.edits, base: answer });
    } catch (error) {
      if (failureMessage(error) === MISSING) return markDeleted();
      onSaveError(error);
      throw error;
    } finally {
      sending.current = null;
    }
  };
  const saveState = useAutoSave(save, [version], 1000, { key: noteDraftKey(note.id), value: () => ({ title: latest.current.edits.title, content: latest.current.edits.content }) },
    draft !== null);

  useBridgeListener(notesApi.onNoteUpdated, (incoming) => {
    const now = latest.current;
    if (incoming.id !== note.id || now.deleted) return;
    const merged = mergeIncoming(now.edits, now.stored, incoming, "ask", sending.current);
    if ("conflict" in merged) {
      latest.current = { ...latest.current, conflict: incoming };
      setConflict(incoming);
    } else adopt(merged);
  }, [note.id]);
  useBridgeListener(notesApi.onNoteDeleted, ({ id }) => id === note.id && markDeleted(), [note.id]);
  useBridgeListener(notesApi.onNotesCleared, () => markDeleted(), [note.id]);
  // The clean-up says how many notes went, not which: this one is looked for again.
  useBridgeListener(notesApi.onNotesCleanup, ({ count }) => {
    if (count > 0) {
      notesService.getNote(note.id).then((found) => found === null && markDeleted(), logFailure("Failed to look for the note after the clean-up"));
    }
  }, [note.id]);

  const edit = useCallback((change: Partial<NoteEdits>) => {
    setEdits((current) => {
      const next = { ...current, ...change };
      latest.current = { ...latest.current, edits: next };
      return next;
    });
    setVersion((v) => v + 1);
  }, []);
  const keepMine = () => {
    const theirs = latest.current.conflict;
    if (!theirs) return;
    const merged = mergeIncoming(latest.current.edits, latest.current.stored, theirs, "mine");
    latest.current = { ...latest.current, conflict: null };
    setConflict(null);
    if (!("conflict" in merged)) adopt(merged);
    setVersion((v) => v + 1);
  };
  const takeTheirs = () => {
    const theirs = latest.current.conflict;
    if (!theirs) return;
    latest.current = { ...latest.current, conflict: null };
    setConflict(null);
    adopt({ edits: editsOf(theirs), base: theirs });
    removeItem(noteDraftKey(note.id));
    setVersion((v) => v + 1);
  };
  const storeNow = async (changes: NoteChanges) => {
    const answer = await notesService.updateNote(note.id, changes);
    adopt({ edits: { ...latest.current.edits, ...(changes.content != null ? { content: answer.content } : {}) }, base: answer });
    return answer;
  };

  // While the user chooses, the edits are kept but not yet stored.
  return { edits, stored, edit, saveState: conflict ? "saving" : saveState, conflict, keepMine, takeTheirs, deleted, storeNow };
}
