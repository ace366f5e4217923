import type { NoteChanges } from "../services/notesService";
import { tagNames, type Note } from "./note";
import { cleanNoteHtml } from "./noteHtml";
import { joinTags } from "./tags";

/** What an editor of one note changes, in the form its fields hold. */
export type NoteEdits = { title: string; content: string; tags: string[]; typeLabel: string; createdAt: number; duration: number };
type Field = keyof NoteEdits;
type Stored = { [K in Field]: string | number };

const FIELDS: readonly Field[] = ["title", "content", "tags", "typeLabel", "createdAt", "duration"];

export function editsOf(note: Note): NoteEdits {
  return { title: note.title, content: note.content, tags: tagNames(note.tags), typeLabel: note.typeLabel ?? "", createdAt: note.createdAt,
    duration: note.duration ?? 0 };
}

function storedForm(note: Note): Stored {
  return { title: note.title, content: note.content, tags: joinTags(tagNames(note.tags)), typeLabel: note.typeLabel ?? "",
    createdAt: note.createdAt, duration: note.duration ?? 0 };
}

/** The edits as a save would store them: an emptied title keeps the stored one, the body is stored cleaned. */
function outgoing(edits: NoteEdits, base: Note): Stored {
  return { title: edits.title.trim() || base.title, content: cleanNoteHtml(edits.content), tags: joinTags(edits.tags),
    typeLabel: edits.typeLabel.trim(), createdAt: edits.createdAt, duration: edits.duration };
}

/**
 * Only the fields the user changed since `base` (the note as this view last knew it from the store), so a
 * save never sends back what another window wrote meanwhile. An automatic note's emptied tag list is not
 * sent (its stored tags stay), nor is an emptied body in place of a generated one. Null when nothing changed.
 */
export function changesSince(edits: NoteEdits, base: Note, manual: boolean): NoteChanges | null {
  const mine = outgoing(edits, base);
  const stored = storedForm(base);
  const changes: NoteChanges = {};
  for (const field of FIELDS) {
    if (mine[field] === stored[field]) continue;
    if (!manual && (field === "tags" || field === "content") && mine[field] === "") continue;
    Object.assign(changes, { [field]: mine[field] });
  }
  return Object.keys(changes).length ? changes : null;
}

export type Preference = "ask" | "mine";
export type Merged = { edits: NoteEdits; base: Note } | { conflict: true };

/**
 * Takes in a version of the note written elsewhere. Fields this view has not changed follow it; a field
 * changed here that the other version also changed, to something else, is a conflict: with "ask" nothing is
 * taken and the caller lets the user choose; "mine" keeps this view's value.
 * `sending` holds what a save of this view has in flight, so its own echo is never taken for someone else's.
 */
export function mergeIncoming(edits: NoteEdits, base: Note, incoming: Note, prefer: Preference, sending: NoteChanges | null = null): Merged {
  const mine = outgoing(edits, base);
  const before = storedForm(base);
  const theirs = storedForm(incoming);
  const next = { ...edits };
  const take = editsOf(incoming);
  for (const field of FIELDS) {
    const echo = sending !== null && field in sending && sending[field as keyof NoteChanges] === theirs[field];
    if (theirs[field] === before[field] || echo) continue;
    const untouched = mine[field] === before[field];
    const agreed = mine[field] === theirs[field];
    if (agreed) continue;
    if (untouched) Object.assign(next, { [field]: take[field] });
    else if (prefer === "ask") return { conflict: true };
  }
  return { edits: next, base: incoming };
}
