import { notesApi, type NoteFields } from "../../../bridge/api/notesApi";
import type { Note } from "../model/note";
import { cleanNoteHtml } from "../model/noteHtml";
import { joinTags } from "../model/tags";

export type NoteChanges = { [K in keyof NoteFields]?: NoteFields[K] | null };

function must(note: Note | null): Note {
  if (!note) throw new Error("The store answered without a note");
  return note;
}

/** The page's one door to stored notes: note HTML is cleaned on its way in, whatever wrote it. */
export const notesService = {
  async createManualNote(title: string, content: string, tags: readonly string[] = []): Promise<Note> {
    return must(await notesApi.createNote(title, cleanNoteHtml(content), tags.length ? joinTags(tags) : undefined, "manual", "ready"));
  },
  getAllNotes: (): Promise<Note[]> => notesApi.getNotes(),
  async getNote(id: string): Promise<Note | null> {
    return (await notesApi.getNotes()).find((n) => n.id === id) ?? null;
  },
  /** Null values are sent as absent, so those fields keep their stored value. Content is stored cleaned. */
  async updateNote(id: string, changes: NoteChanges): Promise<Note> {
    if (typeof changes.content === "string") changes = { ...changes, content: cleanNoteHtml(changes.content) };
    const fields = Object.fromEntries(Object.entries(changes).filter(([, v]) => v !== null && v !== undefined)) as NoteFields;
    return must(await notesApi.updateNote(id, fields));
  },
  deleteNote: async (id: string): Promise<void> => void (await notesApi.deleteNote(id)),
};
