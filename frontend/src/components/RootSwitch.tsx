import { Suspense, lazy, type ComponentType, type ReactNode } from "react";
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

const ListenWindow = lazy(() => import("./layout/windows/ListenWindow"));
const ListenRailWindow = lazy(() => import("./layout/windows/ListenRailWindow"));
const ListenTranscriptWindow = lazy(() => import("./layout/windows/ListenTranscriptWindow"));
const ContextWindow = lazy(() => import("./layout/windows/ContextWindow"));
const InputWindow = lazy(() => import("./layout/windows/InputWindow"));
const ConversationHistoryWindow = lazy(() => import("./layout/windows/ConversationHistoryWindow"));
const PanelWindow = lazy(() => import("./layout/windows/PanelWindow"));
const SuggestionsWindow = lazy(() => import("./layout/windows/SuggestionsWindow"));
const NotesWindow = lazy(() => import("./layout/windows/NotesWindow"));
const NotesRailWindow = lazy(() => import("./layout/windows/NotesRailWindow"));
const HubBrightnessWindow = lazy(() => import("./layout/windows/HubBrightnessWindow"));
const DetachedNoteWindow = lazy(() => import("./layout/windows/DetachedNoteWindow"));

type Entry = { when: (f: RouteFlags) => boolean; View: ComponentType<ViewProps>; lazy: boolean; errorToast: boolean };

// Tested in this order; the first that holds renders.
const ROUTES: Entry[] = [
  { when: (f) => f.isNotchWindow, View: NotchNotification, lazy: false, errorToast: false },
  { when: (f) => f.isContextWindow, View: ContextWindow, lazy: true, errorToast: true },
  { when: (f) => f.isInputWindow, View: InputWindow, lazy: true, errorToast: true },
  { when: (f) => f.isListenWindow, View: ListenWindow, lazy: true, errorToast: true },
  { when: (f) => f.isListenRailWindow, View: ListenRailWindow, lazy: true, errorToast: false },
  { when: (f) => f.isListenTranscriptWindow, View: ListenTranscriptWindow, lazy: true, errorToast: false },
  { when: (f) => f.isInputHistoryWindow || f.isContextHistoryWindow, View: ConversationHistoryWindow, lazy: true, errorToast: false },
  { when: (f) => f.isHelpWindow, View: HelpWindow, lazy: false, errorToast: true },
  { when: (f) => f.isPanelWindow, View: PanelWindow, lazy: true, errorToast: true },
  { when: (f) => f.isSuggestionsWindow, View: SuggestionsWindow, lazy: true, errorToast: true },
  { when: (f) => f.isNotesWindow, View: NotesWindow, lazy: true, errorToast: true },
  { when: (f) => f.isNotesRailWindow, View: NotesRailWindow, lazy: true, errorToast: false },
  { when: (f) => f.isHubBrightnessWindow, View: HubBrightnessWindow, lazy: true, errorToast: false },
  { when: (f) => f.isAuthWindow, View: AuthComponent, lazy: false, errorToast: false },
  { when: (f) => f.isPermissionsWindow, View: PermissionsWindowRoute, lazy: false, errorToast: false },
  { when: (f) => f.isUpdateWindow, View: UpdateWindowRoute, lazy: false, errorToast: false },
  { when: (f) => f.isDetachedNoteWindow, View: DetachedNoteWindow, lazy: true, errorToast: false },
];
const MAIN: Entry = { when: () => true, View: HUB, lazy: false, errorToast: true };

export function pickRoute(flags: RouteFlags): Entry {
  return ROUTES.find((r) => r.when(flags)) ?? MAIN;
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
  let view: ReactNode = props ? <entry.View {...props} /> : <MissingNoteId />;
  if (entry.lazy) view = <Suspense fallback={null}>{view}</Suspense>;
  return (
    <ErrorBoundary scope="view">
      {view}
      {entry.errorToast && <ErrorToast />}
    </ErrorBoundary>
  );
}
