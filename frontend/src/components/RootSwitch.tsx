import { Suspense, createElement, lazy, type ComponentType, type LazyExoticComponent, type ReactNode } from "react";
import { windowApi } from "../bridge/api/windowApi";
import type { Route } from "../lib/routes";
import { logger } from "../lib/logger";
import { ErrorBoundary } from "./common/errors/ErrorBoundary";
import { ErrorToast } from "./common/errors/ErrorToast";
import HUB from "./layout/windows/HUB";
import type { ViewProps } from "./layout/windows/viewProps";

const loadListenWindow = () => import("./layout/windows/ListenWindow");
const loadListenRailWindow = () => import("./layout/windows/ListenRailWindow");
const loadListenTranscriptWindow = () => import("./layout/windows/ListenTranscriptWindow");
const loadContextWindow = () => import("./layout/windows/ContextWindow");
const loadInputWindow = () => import("./layout/windows/InputWindow");
const loadConversationHistoryWindow = () => import("./layout/windows/ConversationHistoryWindow");
const loadPanelWindow = () => import("./layout/windows/PanelWindow");
const loadHelpWindow = () => import("./layout/windows/HelpWindow");
const loadNotchNotification = () => import("./layout/windows/NotchNotification");
const loadSuggestionsWindow = () => import("./layout/windows/SuggestionsWindow");
const loadNotesWindow = () => import("./layout/windows/NotesWindow");
const loadNotesRailWindow = () => import("./layout/windows/NotesRailWindow");
const loadHubBrightnessWindow = () => import("./layout/windows/HubBrightnessWindow");
const loadDetachedNoteWindow = () => import("./layout/windows/DetachedNoteWindow");
// The onboarding windows have their own routes: the launcher bar never carries their code.
const loadAuthWindow = () => import("./layout/windows/AuthComponent");
const loadPermissionsWindow = () => import("./layout/windows/PermissionsWindowRoute");
const loadUpdateWindow = () => import("./layout/windows/UpdateWindowRoute");

/** The chat state the root holds for the Ask and Vision views. */
export type Chats = Pick<ViewProps, "ask" | "vision">;

type ViewModule = { default: ComponentType<ViewProps> };
type ViewEntry = {
  View: ComponentType<ViewProps> | LazyExoticComponent<ComponentType<ViewProps>>;
  load?: () => Promise<ViewModule>;
  errorToast: boolean;
  /** The view's properties; null when the route cannot be shown (a note window without its note). */
  props?: (route: Route, isDragging: boolean, chats: Chats) => ViewProps | null;
};

const eager = (View: ComponentType<ViewProps>, errorToast: boolean, props?: ViewEntry["props"]): ViewEntry => ({ View, errorToast, props });
const lazyView = (load: () => Promise<ViewModule>, errorToast: boolean, props?: ViewEntry["props"]): ViewEntry =>
  ({ View: lazy(load), load, errorToast, props });

const closing = (what: string, close: () => Promise<unknown>) => () =>
  void close().catch((error: unknown) => logger.error(`❌ Failed to close ${what}:`, { error }));

// One entry per route: the view, whether its code is fetched on demand, and whether the error toast sits beside it.
const VIEWS: Record<Route["name"], ViewEntry> = {
  main: eager(HUB, true),
  notch: lazyView(loadNotchNotification, false),
  context: lazyView(loadContextWindow, true, (_, __, chats) => ({ vision: chats.vision, onClose: closing("Vision", windowApi.closeContextWindow) })),
  input: lazyView(loadInputWindow, true, (_, __, chats) => ({ ask: chats.ask, onClose: closing("Ask", windowApi.closeInputWindow) })),
  listen: lazyView(loadListenWindow, true, (_, isDragging) => ({ isDragging, onClose: closing("Listen", windowApi.requestListenWindowClose) })),
  listenrail: lazyView(loadListenRailWindow, false),
  listentranscript: lazyView(loadListenTranscriptWindow, false),
  inputhistory: lazyView(loadConversationHistoryWindow, false),
  contexthistory: lazyView(loadConversationHistoryWindow, false),
  help: lazyView(loadHelpWindow, true),
  panel: lazyView(loadPanelWindow, true, () => ({ onClose: closing("the panel", windowApi.closePanelWindow) })),
  suggestions: lazyView(loadSuggestionsWindow, true, (_, isDragging) => ({ isDragging })),
  notes: lazyView(loadNotesWindow, true, (_, isDragging) => ({ isDragging, onClose: closing("notes", windowApi.closeNotesWindow) })),
  notesrail: lazyView(loadNotesRailWindow, false),
  hubbrightness: lazyView(loadHubBrightnessWindow, false),
  auth: lazyView(loadAuthWindow, false),
  permissions: lazyView(loadPermissionsWindow, false),
  update: lazyView(loadUpdateWindow, false),
  "detached-note": lazyView(loadDetachedNoteWindow, false, (route) => {
    const noteId = route.name === "detached-note" ? route.noteId : null;
    if (!noteId) return null;
    return { noteId, onClose: closing("the note", () => windowApi.closeDetachedNoteWindow(noteId)) };
  }),
};

// Views whose code has arrived render directly; the others suspend until it does.
const loadedViews = new Map<ViewEntry, ComponentType<ViewProps>>();

/**
 * Fetches the code of the route's view before the first render, so that the window does not wait for a
 * suspended render to be retried. A failure is left to the render, whose boundary shows it.
 */
export async function preloadRouteView(route: Route): Promise<void> {
  const entry = VIEWS[route.name];
  if (!entry.load || loadedViews.has(entry)) return;
  const module = await entry.load();
  loadedViews.set(entry, module.default);
}

function MissingNoteId() {
  return (
    <div data-testid="missing-note-id" className="flex h-full flex-col items-center justify-center gap-1 text-[var(--theme-text)]">
      <h1 className="text-lg font-semibold">Erreur</h1>
      <p className="text-sm">ID de note manquant</p>
    </div>
  );
}

export function RootSwitch({ route, isDragging = false, chats = {} }: { route: Route; isDragging?: boolean; chats?: Chats }) {
  const entry = VIEWS[route.name];
  const props = entry.props ? entry.props(route, isDragging, chats) : {};
  const loaded = loadedViews.get(entry);
  let view: ReactNode = props ? createElement(loaded ?? entry.View, props) : <MissingNoteId />;
  if (!loaded && entry.load) view = <Suspense fallback={null}>{view}</Suspense>;
  return (
    <ErrorBoundary scope="view">
      {view}
      {entry.errorToast && <ErrorToast />}
    </ErrorBoundary>
  );
}
