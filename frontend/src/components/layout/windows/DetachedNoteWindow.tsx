import { AlertCircle, FileQuestion, Loader2 } from "lucide-react";
import { lazy, Suspense, useState, type MouseEvent } from "react";
import { currentWindowApi } from "../../../bridge/api/currentWindowApi";
import { flushPendingSaves } from "../../../features/notes/hooks/pendingSaves";
import { useLoadNote } from "../../../features/notes/hooks/useLoadNote";
import { useNoteEditor } from "../../../features/notes/hooks/useNoteEditor";
import { useTranslation } from "../../../i18n/useTranslation";
import { logger } from "../../../lib/logger";
import type { Note } from "../../../features/notes/model/note";
import { cleanNoteHtml } from "../../../features/notes/model/noteHtml";
import { AssistantButton } from "../../../features/notes/views/AssistantButton";
import { GenerationPanel } from "../../../features/notes/views/GenerationPanel";
import { SaveIndicator } from "../../../features/notes/views/NoteDetailView";
import { ChangedElsewhere, NoteDeleted } from "../../../features/notes/views/NoteNotices";
import { ResizeHandle } from "../../ui/ResizeHandle";
import { useToast } from "../../ui/toast/toastContext";
import { WindowTitlebar } from "../WindowTitlebar";
import type { ViewProps } from "./viewProps";

const MIN_WIDTH = 320;
const MIN_HEIGHT = 240;

const TipTap = lazy(() => import("../../richtext/TipTap"));
const NoteChatPanel = lazy(() => import("../../../features/notes/views/NoteChatPanel"));

const startDrag = (e: MouseEvent<HTMLDivElement>) => {
  if (e.button !== 0 || (e.target as HTMLElement).closest(".no-drag")) return;
  currentWindowApi.startDragging().catch((error: unknown) => logger.error("❌ Failed to start window drag:", { error }));
};

function DetachedEditor({ stored: loaded, onClose }: { stored: Note; onClose: () => void }) {
  const { t } = useTranslation();
  const toast = useToast();
  const editor = useNoteEditor(loaded, (error) => {
    logger.error("❌ Failed to save note:", { error });
    toast.error(t("notes", "save_error", "Error saving note"));
  });
  const { edits: { title, content }, stored, edit } = editor;
  const [assistant, setAssistant] = useState(false);
  const manual = stored.noteType === "manual";

  const apply = async (html: string) => {
    const clean = cleanNoteHtml(html);
    edit({ content: clean });
    try {
      await editor.storeNow({ content: clean });
      toast.success(t("notes", "note_improved_ai", "Note improved by AI"));
    } catch (error) {
      logger.error("❌ Failed to apply AI suggestion:", { error });
      toast.error(t("notes", "ai_improve_error", "Error improving note with AI"));
    }
  };

  if (editor.deleted) return (<>
    <WindowTitlebar title={stored.title} onClose={onClose} onMouseDown={startDrag} />
    <NoteDeleted />
  </>);
  return (
    <>
      <WindowTitlebar title={title || stored.title} onClose={onClose} onMouseDown={startDrag} />
      <div className="flex items-center gap-2 px-4 pt-2">
        {manual && <span className="rounded-full bg-[var(--theme-muted)] px-2 py-0.5 text-[11px] text-[var(--theme-text)]">{t("notes", "tab_manual", "Manual")}</span>}
        <span className="flex-1" />
        <SaveIndicator state={editor.saveState} />
      </div>
      {editor.conflict && <ChangedElsewhere onKeepMine={editor.keepMine} onTakeTheirs={editor.takeTheirs} />}
      <input data-testid="note-title" value={title} onChange={(e) => edit({ title: e.target.value })} placeholder={t("notes", "title_placeholder", "Note title")}
        className="mx-4 mt-1 bg-transparent text-lg font-semibold text-[var(--theme-text)] outline-none placeholder:text-[var(--theme-text-muted)]" />
      <Suspense fallback={<Loader2 className="m-4 h-4 w-4 animate-spin" aria-hidden />}>
        <TipTap value={content} onChange={(html) => edit({ content: html })} />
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
  const { note, state, retry } = useLoadNote(noteId);
  // Edits still waiting are stored before the window goes.
  const close = () => void flushPendingSaves().then(() => onClose?.());
  const editable = note !== null && (note.noteType === "manual" || note.status === "ready");
  let body;
  if (state === "deleted") {
    body = (<>
      <WindowTitlebar title={note?.title ?? t("notes", "note_not_found", "Note not found")} onClose={close} onMouseDown={startDrag} />
      <NoteDeleted />
    </>);
  } else if (state === "failed") {
    body = (<>
      <WindowTitlebar title={t("notes", "loading", "Loading notes...")} onClose={close} onMouseDown={startDrag} />
      <div data-testid="note-read-failed" className="flex flex-1 flex-col items-center justify-center gap-2 p-6 text-center text-sm text-[var(--theme-text)]">
        <AlertCircle className="h-6 w-6 text-[var(--theme-error)]" aria-hidden />
        <p className="font-medium">{t("notes", "note_read_failed", "The note could not be read.")}</p>
        <button type="button" data-testid="note-read-retry" onClick={retry}
          className="no-drag rounded-full px-3 py-1 text-xs font-medium hover:bg-[var(--theme-bg-hover)]">{t("notes", "retry_loading", "Retry")}</button>
      </div>
    </>);
  } else if (state === "missing") {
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
    body = <DetachedEditor key={note.id} stored={note} onClose={close} />;
  }
  return (
    <div data-testid="view" data-view="DetachedNoteWindow" className="relative flex h-full flex-col overflow-hidden rounded-2xl border border-[var(--theme-border)] bg-[var(--theme-card)] backdrop-blur-xl">
      {body}
      {/* Frameless: the window manager gives it no edges to resize it by, so its corner does. */}
      <ResizeHandle minWidth={MIN_WIDTH} minHeight={MIN_HEIGHT} maxWidth={window.screen.availWidth} maxHeight={window.screen.availHeight} />
    </div>
  );
}
