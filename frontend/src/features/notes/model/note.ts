/** The stored note as the pages see it, and the repair of whatever the native side or an event carries. */
export type Note = {
  id: string;
  title: string;
  /** The body as the editor's HTML. */
  content: string;
  /** Tag names joined with ",", or null. */
  tags: string | null;
  noteType: string;
  status: string;
  transcript: string | null;
  /** Seconds. */
  duration: number | null;
  createdAt: number;
  updatedAt: number;
  favorite: boolean;
  archived: boolean;
  color: string | null;
  typeLabel: string | null;
};

export const NOTE_SELECTIONS = ["auto", "manual", "all", "favorites", "archived", "calendar"] as const;
export type NoteSelection = (typeof NOTE_SELECTIONS)[number];

const text = (v: unknown) => (typeof v === "string" ? v : "");
const textOrNull = (v: unknown) => (typeof v === "string" ? v : null);
const count = (v: unknown) => (typeof v === "number" && Number.isFinite(v) ? v : 0);

/** A note from outside the page; undefined when it has no id. */
export function toNote(raw: unknown): Note | undefined {
  if (typeof raw !== "object" || raw === null) return undefined;
  const r = raw as Record<string, unknown>;
  if (typeof r.id !== "string" || r.id === "") return undefined;
  return {
    id: r.id,
    title: text(r.title),
    content: text(r.content),
    tags: textOrNull(r.tags),
    noteType: r.noteType === "automatic" ? "automatic" : "manual",
    status: typeof r.status === "string" && r.status ? r.status : "ready",
    transcript: textOrNull(r.transcript),
    duration: typeof r.duration === "number" && Number.isFinite(r.duration) ? r.duration : null,
    createdAt: count(r.createdAt),
    updatedAt: count(r.updatedAt),
    favorite: r.favorite === true,
    archived: r.archived === true,
    color: textOrNull(r.color),
    typeLabel: textOrNull(r.typeLabel),
  };
}

/** The notes of a list answer; entries that are not notes are dropped. */
export function toNotes(raw: unknown): Note[] {
  return Array.isArray(raw) ? raw.map(toNote).filter((n): n is Note => n !== undefined) : [];
}

export function toSelection(raw: unknown): NoteSelection | undefined {
  const value = typeof raw === "object" && raw !== null ? (raw as { selection?: unknown }).selection : undefined;
  return NOTE_SELECTIONS.find((s) => s === value);
}

/** The tag names of a note: split on ",", empty items dropped. */
export function tagNames(tags: string | null): string[] {
  return (tags ?? "").split(",").map((t) => t.trim()).filter((t) => t !== "");
}

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

/** Note ids are UUIDs; anything else never names a note window. */
export const isNoteId = (id: string) => UUID.test(id);
