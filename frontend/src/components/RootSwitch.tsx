import { Suspense, createElement, lazy, type ComponentType, type LazyExoticComponent, type ReactNode } from "react";
import { windowApi } from "../bridge/api/windowApi";
import { detachedNoteId, type RouteFlags } from "../lib/route";
import { logger } from "../lib/logger";
import { ErrorBoundary } from "./common/errors/ErrorBoundary";
import { ErrorToast } from "./common/errors/ErrorToast";
import AuthComponent from "./layout/windows/AuthComponent";
import HelpWindow from "./layout/windows/HelpWindow";
import HUB from "./layout/windows/HUB";
import NotchNotification from "./layout/windows/NotchNotification";
import PermissionsWindowRoute from "./layout/windows/PermissionsWindowRoute";
import UpdateWindowRoute from "./layout/windows/UpdateWindowRoute";
import type { ViewProps } from "./layout/windows/viewProps";

const loadListenWindow = () => import("./layout/windows/ListenWindow");
const loadListenRailWindow = () => import("./layout/windows/ListenRailWindow");
const loadListenTranscriptWindow = () => import("./layout/windows/ListenTranscriptWindow");
const loadContextWindow = () => import("./layout/windows/ContextWindow");
const loadInputWindow = () => import("./layout/windows/InputWindow");
const loadConversationHistoryWindow = () => import("./layout/windows/ConversationHistoryWindow");
const loadPanelWindow = () => import("./layout/windows/PanelWindow");
const loadSuggestionsWindow = () => import("./layout/windows/SuggestionsWindow");
const loadNotesWindow = () => import("./layout/windows/NotesWindow");
const loadNotesRailWindow = () => import("./layout/windows/NotesRailWindow");
const loadHubBrightnessWindow = () => import("./layout/windows/HubBrightnessWindow");
const loadDetachedNoteWindow = () => import("./layout/windows/DetachedNoteWindow");

type ViewModule = { default: ComponentType<ViewProps> };
type Entry = {
  when: (f: RouteFlags) => boolean;
  View: ComponentType<ViewProps> | LazyExoticComponent<ComponentType<ViewProps>>;
  lazy: boolean;
  errorToast: boolean;
  load?: () => Promise<ViewModule>;
};

// Views whose code has arrived render directly; the others suspend until it does.
const loadedViews = new Map<Entry, ComponentType<ViewProps>>();

function lazyView(load: () => Promise<ViewModule>, errorToast: boolean, when: Entry["when"]): Entry {
  return { when, View: lazy(load), lazy: true, errorToast, load };
}

// Tested in this order; the first that holds renders.
const ROUTES: Entry[] = [
  { when: (f) => f.isNotchWindow, View: NotchNotification, lazy: false, errorToast: false },
  lazyView(loadContextWindow, true, (f) => f.isContextWindow),
  lazyView(loadInputWindow, true, (f) => f.isInputWindow),
  lazyView(loadListenWindow, true, (f) => f.isListenWindow),
  lazyView(loadListenRailWindow, false, (f) => f.isListenRailWindow),
  lazyView(loadListenTranscriptWindow, false, (f) => f.isListenTranscriptWindow),
  lazyView(loadConversationHistoryWindow, false, (f) => f.isInputHistoryWindow || f.isContextHistoryWindow),
  { when: (f) => f.isHelpWindow, View: HelpWindow, lazy: false, errorToast: true },
  lazyView(loadPanelWindow, true, (f) => f.isPanelWindow),
  lazyView(loadSuggestionsWindow, true, (f) => f.isSuggestionsWindow),
  lazyView(loadNotesWindow, true, (f) => f.isNotesWindow),
  lazyView(loadNotesRailWindow, false, (f) => f.isNotesRailWindow),
  lazyView(loadHubBrightnessWindow, false, (f) => f.isHubBrightnessWindow),
  { when: (f) => f.isAuthWindow, View: AuthComponent, lazy: false, errorToast: false },
  { when: (f) => f.isPermissionsWindow, View: PermissionsWindowRoute, lazy: false, errorToast: false },
  { when: (f) => f.isUpdateWindow, View: UpdateWindowRoute, lazy: false, errorToast: false },
  lazyView(loadDetachedNoteWindow, false, (f) => f.isDetachedNoteWindow),
];
const MAIN: Entry = { when: () => true, View: HUB, lazy: false, errorToast: true };

export function pickRoute(flags: RouteFlags): Entry {
  return ROUTES.find((r) => r.when(flags)) ?? MAIN;
}

/**
 * Fetches the code of the route's view before the first render, so that the window does not wait for a
 * suspended render to be retried. A failure is left to the render, whose boundary shows it.
 */
export async function preloadRouteView(flags: RouteFlags): Promise<void> {
  const entry = pickRoute(flags);
  if (!entry.load || loadedViews.has(entry)) return;
  const module = await entry.load();
  loadedViews.set(entry, module.default);
}

function viewProps(flags: RouteFlags, isDragging: boolean): ViewProps | null {
  if (flags.isListenWindow) return { isDragging, onClose: () => void windowApi.requestListenWindowClose().catch((e: unknown) => logger.error("Failed to request Listen close", { error: e })) };
  if (flags.isContextWindow) return { onClose: () => void windowApi.closeContextWindow().catch(() => undefined) };
  if (flags.isInputWindow) return { onClose: () => void windowApi.closeInputWindow().catch(() => undefined) };
  if (flags.isPanelWindow) return { onClose: () => void windowApi.closePanelWindow().catch(() => undefined) };
  if (flags.isNotesWindow) return { isDragging, onClose: () => void windowApi.closeNotesWindow().catch(() => undefined) };
  if (flags.isSuggestionsWindow) return { isDragging };
  if (flags.isDetachedNoteWindow) {
    const noteId = detachedNoteId(flags.route);
    if (!noteId) return null;
    return { noteId, onClose: () => void windowApi.closeDetachedNoteWindow(noteId).catch(() => undefined) };
  }
  return {};
}

function MissingNoteId() {
  return (
    <div data-testid="missing-note-id" className="flex h-full flex-col items-center justify-center gap-1 text-[var(--theme-text)]">
      <h1 className="text-lg font-semibold">Erreur</h1>
      <p className="text-sm">ID de note manquant</p>
    </div>
  );
}

export function RootSwitch({ flags, isDragging = false }: { flags: RouteFlags; isDragging?: boolean }) {
  const entry = pickRoute(flags);
  const props = viewProps(flags, isDragging);
  const loaded = loadedViews.get(entry);
  let view: ReactNode = props ? createElement(loaded ?? entry.View, props) : <MissingNoteId />;
  if (!loaded && entry.lazy) view = <Suspense fallback={null}>{view}</Suspense>;
  return (
    <ErrorBoundary scope="view">
      {view}
      {entry.errorToast && <ErrorToast />}
    </ErrorBoundary>
  );
}
