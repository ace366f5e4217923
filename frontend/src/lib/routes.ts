/**
 * The page's routes: the URL hash the native opener gives each window, without its "#" or "/". The native
 * window table is checked against this list, so each path stays a plain string literal here.
 */
export const ROUTE_PATHS = [
  "notch",
  "context",
  "input",
  "listen",
  "listenrail",
  "listentranscript",
  "inputhistory",
  "contexthistory",
  "help",
  "panel",
  "suggestions",
  "notes",
  "notesrail",
  "hubbrightness",
  "auth",
  "permissions",
  "update",
] as const;

/** A detached note's route: this path, then "?noteId=" and the note's id. */
export const DETACHED_NOTE_PATH = "detached-note";

export type NamedRoute = (typeof ROUTE_PATHS)[number];

/** The window a page plays, from its hash; any hash that names no route is the main window. */
export type Route =
  | { name: "main" }
  | { name: NamedRoute }
  | { name: typeof DETACHED_NOTE_PATH; noteId: string | null };

export function parseRoute(hash: string): Route {
  const route = hash.startsWith("#") ? hash.slice(1) : hash;
  const path = route.startsWith("/") ? route.slice(1) : route;
  if (path.startsWith(DETACHED_NOTE_PATH)) return { name: DETACHED_NOTE_PATH, noteId: noteIdOf(path) };
  const named = ROUTE_PATHS.find((name) => name === path);
  return named ? { name: named } : { name: "main" };
}

/** The `noteId` parameter of the text after the first "?". */
function noteIdOf(path: string): string | null {
  const at = path.indexOf("?");
  if (at < 0) return null;
  const id = new URLSearchParams(path.slice(at + 1)).get("noteId");
  return id ? id : null;
}
