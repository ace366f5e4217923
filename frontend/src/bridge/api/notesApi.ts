import { toNote, toNotes, type Note, type NoteSelection } from "../../features/notes/model/note";
import { invoke } from "../bridge";
import { onEvent, sendEvent } from "../events";

export type { Note } from "../../features/notes/model/note";
export type NoteFields = Partial<{
  title: string; content: string; tags: string; status: string; transcript: string; duration: number;
  favorite: boolean; archived: boolean; color: string; typeLabel: string; createdAt: number;
}>;

/** Null fields are sent as absent. */
function present(fields: Record<string, unknown>): Record<string, unknown> {
  return Object.fromEntries(Object.entries(fields).filter(([, v]) => v !== null && v !== undefined));
}

/** The note of a single answer; null when the answer is not one. */
const one = async (answer: Promise<unknown>): Promise<Note | null> => toNote(await answer) ?? null;

export const notesApi = {
  getNotes: async () => toNotes(await invoke<unknown>("get_notes")),
  createNote: (title: string, content: string, tags: string | undefined, noteType: string, status: string,
    transcript?: string, duration?: number) =>
    one(invoke<unknown>("create_note", { title, content, tags, noteType, status, transcript, duration })),
  updateNote: (id: string, fields: NoteFields) => one(invoke<unknown>("update_note", { id, ...present(fields) })),
  deleteNote: (id: string) => invoke<null>("delete_note", { id }),
  searchNotes: async (query: string) => toNotes(await invoke<unknown>("search_notes", { query })),
  filterNotes: async (noteType?: string, status?: string) => toNotes(await invoke<unknown>("filter_notes", { noteType, status })),
  getAutomaticNotes: async () => toNotes(await invoke<unknown>("get_automatic_notes")),
  getManualNotes: async () => toNotes(await invoke<unknown>("get_manual_notes")),
  clearAllNotes: () => invoke<null>("clear_all_notes"),
  cleanupOldNotes: (autoDeleteDays: number) => invoke<number>("cleanup_old_notes", { autoDeleteDays }),
  generateNoteFromTranscript: (transcript: string, token: string, durationSec: number, sessionStartedAt: number) =>
    one(invoke<unknown>("generate_note_from_transcript", { transcript, token, durationSec, sessionStartedAt })),
  onNoteCreated: (handler: (note: Note) => void) => onEvent("notes:created", handler),
  onNoteUpdated: (handler: (note: Note) => void) => onEvent("notes:updated", handler),
  onNoteDeleted: (handler: (deleted: { id: string }) => void) => onEvent("notes:deleted", handler),
  onNotesCleared: (handler: (payload: null) => void) => onEvent("notes:cleared", handler),
  onNotesCleanup: (handler: (cleanup: { count: number }) => void) => onEvent("notes:cleanup", handler),
  /** The rail's choice of notes, and the notes window's answer with what it shows. */
  onRailSelect: (handler: (choice: { selection: NoteSelection }) => void) => onEvent("notesrail:select", handler),
  sendRailSelect: (selection: NoteSelection) => sendEvent("notesrail:select", { selection }),
  onSelectionState: (handler: (state: { selection: NoteSelection }) => void) => onEvent("notes:selection-state", handler),
  sendSelectionState: (selection: NoteSelection) => sendEvent("notes:selection-state", { selection }),
};
