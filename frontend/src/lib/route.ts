/** Window flags from the URL hash; the native opener sets the hash before the page runs. */
const NAMED_ROUTES = {
  isContextWindow: "context",
  isInputWindow: "input",
  isListenWindow: "listen",
  isListenRailWindow: "listenrail",
  isListenTranscriptWindow: "listentranscript",
  isInputHistoryWindow: "inputhistory",
  isContextHistoryWindow: "contexthistory",
  isHelpWindow: "help",
  isPanelWindow: "panel",
  isSuggestionsWindow: "suggestions",
  isNotesWindow: "notes",
  isNotesRailWindow: "notesrail",
  isHubBrightnessWindow: "hubbrightness",
  isAuthWindow: "auth",
  isPermissionsWindow: "permissions",
  isUpdateWindow: "update",
  isNotchWindow: "notch",
} as const;

export type RouteFlags = { route: string; windowLocation: string; isMainWindow: boolean; isDetachedNoteWindow: boolean } & {
  -readonly [K in keyof typeof NAMED_ROUTES]: boolean;
};

export function parseRoute(hash: string): RouteFlags {
  const route = hash.startsWith("#") ? hash.slice(1) : hash;
  const windowLocation = route.startsWith("/") ? `#${route}` : `#/${route}`;
  const flags = { route, windowLocation, isMainWindow: route === "/" || route === "" } as RouteFlags;
  for (const [flag, name] of Object.entries(NAMED_ROUTES)) {
    flags[flag as keyof typeof NAMED_ROUTES] = route === `/${name}` || route === name;
  }
  flags.isDetachedNoteWindow = route.startsWith("/detached-note") || route.startsWith("detached-note");
  return flags;
}

/** The `noteId` parameter of the text after the first "?" of the route. */
export function detachedNoteId(route: string): string | null {
  const at = route.indexOf("?");
  if (at < 0) return null;
  const id = new URLSearchParams(route.slice(at + 1)).get("noteId");
  return id ? id : null;
}
