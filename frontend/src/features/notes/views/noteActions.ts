import type { Note } from "../model/note";

/** What a card, a row or a calendar entry can do with its note; the panel carries them out. */
export type NoteActions = {
  open: (id: string) => void;
  toggleFavorite: (note: Note) => void;
  toggleArchive: (note: Note) => void;
  setColor: (note: Note, color: string) => void;
  detach: (note: Note) => void;
  requestDelete: (ids: string[]) => void;
};
