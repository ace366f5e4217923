import { tagNames, type Note, type NoteSelection } from "./note";

export type NotesTab = "auto" | "manual" | "all";
export type NotesStatus = "all" | "ready" | "generating" | "error";
export type NotesColumn = "type" | "tags" | "date" | "status";
export type NotesSort = "date" | "title" | "modified";
export type NotesView = "all" | "favorites" | "archived";

export type NotesFilters = {
  tab: NotesTab;
  q: string;
  tag: string | null;
  status: NotesStatus;
  visibleColumns: NotesColumn[];
  sortBy: NotesSort;
  order: "asc" | "desc";
  view: NotesView;
};

export const NOTES_COLUMNS: readonly NotesColumn[] = ["type", "tags", "date", "status"];

export const DEFAULT_FILTERS: NotesFilters = {
  tab: "auto", q: "", tag: null, status: "all", visibleColumns: [...NOTES_COLUMNS], sortBy: "date", order: "desc", view: "all",
};

function sortKey(note: Note, by: NotesSort): string | number {
  if (by === "title") return note.title.toLowerCase();
  if (by === "modified") return note.updatedAt || note.createdAt;
  return note.createdAt;
}

/** The notes a list shows: type, archive and favourites, tag, status, search text, then the sort (stable). */
export function filterNotes(notes: readonly Note[], f: NotesFilters): Note[] {
  const q = f.q.toLowerCase();
  const tag = f.tag?.toLowerCase() ?? null;
  const kept = notes.filter((n) => {
    if (f.tab === "auto" && n.noteType !== "automatic") return false;
    if (f.tab === "manual" && n.noteType !== "manual") return false;
    if (f.view === "archived" ? !n.archived : n.archived) return false;
    if (f.view === "favorites" && !n.favorite) return false;
    if (tag !== null && !tagNames(n.tags).some((t) => t.toLowerCase() === tag)) return false;
    if (f.status !== "all" && n.status !== f.status) return false;
    if (!q) return true;
    return [n.title, n.transcript ?? "", n.content, n.tags ?? ""].some((field) => field.toLowerCase().includes(q));
  });
  const sign = f.order === "desc" ? -1 : 1;
  return kept
    .map((note, index) => ({ note, index, key: sortKey(note, f.sortBy) }))
    .sort((a, b) => (a.key < b.key ? -sign : a.key > b.key ? sign : a.index - b.index))
    .map((e) => e.note);
}

/** The filters a rail selection sets; search, tag, status, sort and columns stay. */
export function filtersForSelection(f: NotesFilters, selection: NoteSelection): NotesFilters {
  if (selection === "auto" || selection === "manual") return { ...f, tab: selection, view: "all" };
  if (selection === "favorites" || selection === "archived") return { ...f, tab: "all", view: selection };
  return { ...f, tab: "all", view: "all" };
}

export function derivedSelection(f: NotesFilters, calendar: boolean): NoteSelection {
  if (calendar) return "calendar";
  if (f.view !== "all") return f.view;
  return f.tab;
}

/** How many of search, tag and status are set. */
export function activeFilterCount(f: NotesFilters): number {
  return (f.q ? 1 : 0) + (f.tag !== null ? 1 : 0) + (f.status !== "all" ? 1 : 0);
}

/** The title without its parenthesised parts: "Team sync (Dec 14)" shows as "Team sync". */
export function cleanTitle(title: string): string {
  return title.replace(/\s*\([^()]*\)/g, "").trim();
}
