import { FileQuestion, Loader2 } from "lucide-react";
import { lazy, Suspense, useState, type MouseEvent } from "react";
import { currentWindowApi } from "../../../bridge/api/currentWindowApi";
import { readNoteDraft } from "../../../hooks/notes/noteDraft";
import { flushPendingSaves } from "../../../hooks/notes/pendingSaves";
import { useAutoSave } from "../../../hooks/notes/useAutoSave";
import { useLoadNote } from "../../../hooks/notes/useLoadNote";
import { useTranslation } from "../../../i18n/useTranslation";
import { logger } from "../../../lib/logger";
import type { Note } from "../../../lib/notes/note";
import { cleanNoteHtml } from "../../../lib/notes/noteHtml";
import { noteDraftKey } from "../../../lib/storage";
import { notesService } from "../../../services/notesService";
import { AssistantButton } from "../../features/notes/AssistantButton";
import { GenerationPanel } from "../../features/notes/GenerationPanel";
import { SaveIndicator } from "../../features/notes/NoteDetailView";
import { ResizeHandle } from "../../ui/ResizeHandle";
import { useToast } from "../../ui/toast/toastContext";
import { WindowTitlebar } from "../WindowTitlebar";
import type { ViewProps } from "./viewProps";

const MIN_WIDTH = 320;
const MIN_HEIGHT = 240;

const TipTap = lazy(() => import("../../richtext/TipTap"));
const NoteChatPanel = lazy(() => import("../../features/notes/NoteChatPanel"));

const startDrag = (e: MouseEvent<HTMLDivElement>) => {
  if (e.button !== 0 || (e.target as HTMLElement).closest(".no-drag")) return;
  currentWindowApi.startDragging().catch((error: unknown) => logger.error("❌ Failed to start window drag:", { error }));
};

/** What a save would change, or null when nothing did; an emptied body never replaces a generated one. */
export function detachedChanges(stored: Note, title: string, content: string): { title: string; content?: string } | null {
  const nextTitle = title.trim() || stored.title;
  const keepGenerated = stored.noteType === "automatic" && !content.trim() && stored.content.trim() !== "";
  const nextContent = keepGenerated ? undefined : content;
  if (nextTitle === stored.title && (nextContent === undefined || nextContent === stored.content)) return null;
  return { title: nextTitle, ...(nextContent === undefined ? {} : { content: nextContent }) };
}

function DetachedEditor({ stored, setStored, onClose }: { stored: Note; setStored: (n: Note) => void; onClose: () => void }) {
  const { t } = useTranslation();
  const toast = useToast();
  const [draft] = useState(() => readNoteDraft(stored.id));
  const [title, setTitle] = useState(draft?.title ?? stored.title);
  const [content, setContent] = useState(draft?.content ?? stored.content);
  const [assistant, setAssistant] = useState(false);
  const manual = stored.noteType === "manual";

  const save = async () => {
    const changes = detachedChanges(stored, title, content);
    if (!changes) return;
    try {
      // The stored tags go back unchanged; the type label and date are not this window's to change.
      setStored(await notesService.updateNote(stored.id, { ...changes, tags: stored.tags }));
    } catch (error) {
      logger.error("❌ Failed to save note:", { error });
      toast.error(t("notes", "save_error", "Error saving note"));
      throw error;
    }
  };
  const state = useAutoSave(save, [title, content], 1000, { key: noteDraftKey(stored.id), value: () => ({ title, content }) }, draft !== null);

  const apply = async (html: string) => {
    const clean = cleanNoteHtml(html);
    setContent(clean);
    try {
      setStored(await notesService.updateNote(stored.id, { content: clean }));
      toast.success(t("notes", "note_improved_ai", "Note improved by AI"));
    } catch (error) {
      logger.error("❌ Failed to apply AI suggestion:", { error });
      toast.error(t("notes", "ai_improve_error", "Error improving note with AI"));
    }
  };

  return (
    <>
      <WindowTitlebar title={title || stored.title} onClose={onClose} onMouseDown={startDrag} />
      <div className="flex items-center gap-2 px-4 pt-2">
        {manual && <span className="rounded-full bg-[var(--theme-muted)] px-2 py-0.5 text-[11px] text-[var(--theme-text)]">{t("notes", "tab_manual", "Manual")}</span>}
        <span className="flex-1" />
        <SaveIndicator state={state} />
      </div>
      <input data-testid="note-title" value={title} onChange={(e) => setTitle(e.target.value)} placeholder={t("notes", "title_placeholder", "Note title")}
        className="mx-4 mt-1 bg-transparent text-lg font-semibold text-[var(--theme-text)] outline-none placeholder:text-[var(--theme-text-muted)]" />
      <Suspense fallback={<Loader2 className="m-4 h-4 w-4 animate-spin" aria-hidden />}>
        <TipTap value={content} onChange={setContent} />
      </Suspense>
      {manual && !assistant && <AssistantButton onClick={() => setAssistant(true)} />}
      {assistant && <Suspense fallback={null}><NoteChatPanel noteContent={content} onApply={(html) => void apply(html)} onClose={() => setAssistant(false)} /></Suspense>}
    </>
  );
}

/**
 * One note in a window of its own. A note still being generated shows read-only until it is ready, and
 * only then do its fields become editable; a note that does not exist says so.
 */
export default function DetachedNoteWindow({ noteId = "", onClose }: ViewProps) {
  const { t } = useTranslation();
  const { note, setNote, state } = useLoadNote(noteId);
  // Edits still waiting are stored before the window goes.
  const close = () => void flushPendingSaves().then(() => onClose?.());
  const editable = note !== null && (note.noteType === "manual" || note.status === "ready");
  let body;
  if (state === "missing" || state === "failed") {
    body = (<>
      <WindowTitlebar title={t("notes", "note_not_found", "Note not found")} onClose={close} onMouseDown={startDrag} />
      <div data-testid="note-not-found" className="flex flex-1 flex-col items-center justify-center gap-2 p-6 text-center text-sm text-[var(--theme-text)]">
        <FileQuestion className="h-6 w-6 text-[var(--theme-text-muted)]" aria-hidden />
        <p className="font-medium">{t("notes", "note_not_found", "Note not found")}</p>
        <p className="text-xs text-[var(--theme-text-muted)]">{t("notes", "note_not_found_help", "It may have been deleted.")}</p>
      </div>
    </>);
  } else if (!note) {
    body = (<>
      <WindowTitlebar title={t("notes", "loading", "Loading notes...")} onClose={close} onMouseDown={startDrag} />
      <div data-testid="note-loading" className="flex flex-1 items-center justify-center text-sm text-[var(--theme-text-muted)]">{t("notes", "loading_note", "Loading note...")}</div>
    </>);
  } else if (!editable) {
    body = (<>
      <WindowTitlebar title={note.title} onClose={close} onMouseDown={startDrag} />
      <GenerationPanel status={note.status} />
    </>);
  } else {
    body = <DetachedEditor key={note.id} stored={note} setStored={setNote} onClose={close} />;
  }
  return (
    <div data-testid="view" data-view="DetachedNoteWindow" className="relative flex h-full flex-col overflow-hidden rounded-2xl border border-[var(--theme-border)] bg-[var(--theme-card)] backdrop-blur-xl">
      {body}
      {/* Frameless: the window manager gives it no edges to resize it by, so its corner does. */}
      <ResizeHandle minWidth={MIN_WIDTH} minHeight={MIN_HEIGHT} maxWidth={window.screen.availWidth} maxHeight={window.screen.availHeight} />
    </div>
  );
}
