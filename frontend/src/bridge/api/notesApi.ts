import { invoke, listen } from "../bridge";

export type Note = Record<string, unknown> & { id: string };
export type NoteFields = Partial<{
  title: string; content: string; tags: string; status: string; transcript: string; duration: number;
  favorite: boolean; archived: boolean; color: string; typeLabel: string; createdAt: number;
}>;

const on = <T>(name: string) => (handler: (payload: T) => void) => listen<T>(name, (e) => handler(e.payload));

/** Null fields are sent as absent. */
function present(fields: Record<string, unknown>): Record<string, unknown> {
  return Object.fromEntries(Object.entries(fields).filter(([, v]) => v !== null && v !== undefined));
}

export const notesApi = {
  getNotes: () => invoke<Note[]>("get_notes"),
  createNote: (title: string, content: string, tags: string | undefined, noteType: string, status: string,
    transcript?: string, duration?: number) =>
    invoke<Note>("create_note", { title, content, tags, noteType, status, transcript, duration }),
  updateNote: (id: string, fields: NoteFields) => invoke<Note>("update_note", { id, ...present(fields) }),
  deleteNote: (id: string) => invoke<null>("delete_note", { id }),
  searchNotes: (query: string) => invoke<Note[]>("search_notes", { query }),
  filterNotes: (noteType?: string, status?: string) => invoke<Note[]>("filter_notes", { noteType, status }),
  getAutomaticNotes: () => invoke<Note[]>("get_automatic_notes"),
  getManualNotes: () => invoke<Note[]>("get_manual_notes"),
  clearAllNotes: () => invoke<null>("clear_all_notes"),
  cleanupOldNotes: (autoDeleteDays: number) => invoke<number>("cleanup_old_notes", { autoDeleteDays }),
  generateNoteFromTranscript: (transcript: string, token: string, durationSec: number, sessionStartedAt: number) =>
    invoke<Note>("generate_note_from_transcript", { transcript, token, durationSec, sessionStartedAt }),
  onNoteCreated: on<Note>("notes:created"),
  onNoteUpdated: on<Note>("notes:updated"),
  onNoteDeleted: on<{ id: string }>("notes:deleted"),
  onNotesCleared: on<unknown>("notes:cleared"),
  onNotesCleanup: on<unknown>("notes:cleanup"),
};
