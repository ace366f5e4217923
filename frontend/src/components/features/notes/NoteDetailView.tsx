import { AlertCircle, ArrowLeft, Check, ExternalLink, Loader2 } from "lucide-react";
import { lazy, Suspense, useEffect, useMemo, useState } from "react";
import { windowApi } from "../../../bridge/api/windowApi";
import { readNoteDraft } from "../../../hooks/notes/noteDraft";
import { useAutoSave, type SaveState } from "../../../hooks/notes/useAutoSave";
import type { ManualNoteInput } from "../../../hooks/notes/useNotesData";
import { useTranslation } from "../../../i18n/useTranslation";
import { failureMessage } from "../../../lib/failure";
import { logger } from "../../../lib/logger";
import { tagNames, type Note } from "../../../lib/notes/note";
import { cleanNoteHtml } from "../../../lib/notes/noteHtml";
import { joinTags, retagForLabel } from "../../../lib/notes/tags";
import { noteDraftKey } from "../../../lib/storage";
import type { NoteChanges } from "../../../services/notesService";
import { tagService } from "../../../services/tagService";
import TipTap from "../../richtext/TipTap";
import { useToast } from "../../ui/toast/toastContext";
import { ExportMenu } from "./ExportMenu";
import { NoteMetaRow } from "./NoteMetaRow";
import { AssistantButton } from "./AssistantButton";
import { GenerationPanel } from "./GenerationPanel";

const NoteChatPanel = lazy(() => import("./NoteChatPanel"));

type Props = {
  note: Note;
  onBack: () => void;
  onDelete: () => void;
  updateManualNote: (id: string, input: ManualNoteInput) => Promise<Note>;
  updateNote: (id: string, changes: NoteChanges) => Promise<Note>;
  onAfterImprove: () => void;
};

export function SaveIndicator({ state }: { state: SaveState }) {
  const { t } = useTranslation();
  if (state === "saving") return <span data-testid="save-state" data-state={state} className="flex items-center gap-1 text-[11px] text-[var(--theme-text-muted)]"><Loader2 className="h-3 w-3 animate-spin" aria-hidden />{t("notes", "saving_note", "Saving…")}</span>;
  if (state === "error") return <span data-testid="save-state" data-state={state} className="flex items-center gap-1 text-[11px] text-[var(--theme-error)]"><AlertCircle className="h-3 w-3" aria-hidden />{t("notes", "save_error", "Error saving note")}</span>;
  return <span data-testid="save-state" data-state={state} className="flex items-center gap-1 text-[11px] text-[var(--theme-text-muted)]"><Check className="h-3 w-3" aria-hidden />{t("notes", "note_saved", "Note saved")}</span>;
}

/** One opened note: its fields, its editor, saved a second after the last change. */
export default function NoteDetailView({ note, onBack, onDelete, updateManualNote, updateNote, onAfterImprove }: Props) {
  const { t } = useTranslation();
  const toast = useToast();
  const [draft] = useState(() => readNoteDraft(note.id));
  const [title, setTitle] = useState(draft?.title ?? note.title);
  const [content, setContent] = useState(draft?.content ?? note.content);
  const [typeLabel, setTypeLabel] = useState(note.typeLabel ?? "");
  const [createdAt, setCreatedAt] = useState(note.createdAt);
  const [duration, setDuration] = useState(note.duration ?? 0);
  const [tags, setTags] = useState(() => tagNames(note.tags));
  const [color, setColor] = useState(note.color);
  const [showTranscript, setShowTranscript] = useState(false);
  const [assistant, setAssistant] = useState(false);
  const manual = note.noteType === "manual";
  const editable = manual || note.status === "ready";
  const defaultType = manual ? t("notes", "tab_manual", "Manual") : t("notes", "meeting_type", "Meeting");

  useEffect(() => {
    if (draft) toast.info(t("notes", "draft_restored", "Unsaved changes were restored"));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => e.key === "Escape" && onBack();
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onBack]);

  const saveMain = async () => {
    const kept = title.trim() || note.title;
    try {
      if (manual) await updateManualNote(note.id, { title: kept, content, tags, typeLabel, createdAt });
      else await updateNote(note.id, { title: kept, content, tags: joinTags(tags), typeLabel, createdAt });
    } catch (error) {
      toast.error(failureMessage(error) || t("notes", "note_update_error", "Error updating note"));
      throw error;
    }
  };
  const mainState = useAutoSave(saveMain, [title, content, typeLabel, createdAt, tags, note.noteType], 1000,
    { key: noteDraftKey(note.id), value: () => ({ title, content }) }, draft !== null);
  const durationState = useAutoSave(() => updateNote(note.id, { duration }), [duration]);
  const state: SaveState = mainState === "saving" || durationState === "saving" ? "saving"
    : mainState === "error" || durationState === "error" ? "error" : "saved";

  const commitLabel = (raw: string) => {
    const label = raw.trim();
    if (label === typeLabel) return;
    if (label) {
      try {
        tagService.createTag(label);
      } catch (error) {
        toast.error(failureMessage(error));
        return;
      }
    }
    setTags((list) => retagForLabel(list, typeLabel, label));
    setTypeLabel(label);
  };
  const applyAnswer = async (html: string) => {
    const clean = cleanNoteHtml(html);
    setContent(clean);
    try {
      await updateNote(note.id, { content: clean });
      toast.success(t("notes", "note_improved_ai", "Note improved by AI"));
      onAfterImprove();
    } catch (error) {
      logger.error("❌ Failed to apply AI suggestion:", { error });
      toast.error(t("notes", "ai_improve_error", "Error improving note with AI"));
    }
  };
  const exported = useMemo(() => ({ title, content, createdAt: note.createdAt, duration: note.duration, transcript: note.transcript }), [title, content, note]);
  const detach = () => void windowApi.openDetachedNoteWindow(note.id, title || note.title, 600, 700).catch((error: unknown) => {
    logger.error("❌ Failed to detach the note:", { error });
    toast.error(t("notes", "detach_error", "Unable to detach the note"));
  });
  const button = "no-drag flex items-center gap-1 rounded-full px-2.5 py-1 text-xs text-[var(--theme-text)] hover:bg-[var(--theme-bg-hover)]";

  return (
    <div data-testid="note-detail" data-note-id={note.id} className="flex min-h-0 flex-1 flex-col">
      <header className="flex items-center gap-1 border-b border-[var(--theme-border)] px-2 py-1.5">
        <button type="button" data-testid="back-to-list" className={button} onClick={onBack}><ArrowLeft className="h-3.5 w-3.5" aria-hidden />{t("notes", "back_to_list", "Back")}</button>
        <span className="flex-1" />
        <SaveIndicator state={state} />
        {!manual && note.transcript && (
          <button type="button" className={button} aria-pressed={showTranscript} onClick={() => setShowTranscript(!showTranscript)}>
            {showTranscript ? t("notes", "hide", "Hide") : t("notes", "show", "Show")} · {t("notes", "raw_transcript", "Raw transcript")}
          </button>
        )}
        <button type="button" data-testid="detail-detach" className={button} title={t("notes", "detach_tooltip", "Open in its own window")} aria-label={t("notes", "detach_tooltip", "Open in its own window")}
          onClick={detach}><ExternalLink className="h-3.5 w-3.5" aria-hidden /></button>
        <ExportMenu note={exported} />
      </header>
      <NoteMetaRow automatic={!manual} status={note.status} typeLabel={typeLabel} defaultType={defaultType} createdAt={createdAt} duration={duration}
        color={color} knownTags={tagService.getAllTags()} onTypeLabel={commitLabel} onCreatedAt={setCreatedAt} onDuration={setDuration}
        onColor={(c) => (setColor(c || null), void updateNote(note.id, { color: c }).catch(() => toast.error(t("notes", "note_update_error", "Error updating note"))))}
        onDelete={onDelete} />
      {editable ? (
        <input data-testid="note-title" value={title} onChange={(e) => setTitle(e.target.value)} placeholder={t("notes", "title_placeholder", "Note title")}
          className="mx-4 mt-1 bg-transparent text-lg font-semibold text-[var(--theme-text)] outline-none placeholder:text-[var(--theme-text-muted)]" />
      ) : <h2 data-testid="note-title-readonly" className="mx-4 mt-1 text-lg font-semibold text-[var(--theme-text)]">{note.title}</h2>}
      <div className="flex min-h-0 flex-1 flex-col">
        {showTranscript ? (
          <pre data-testid="raw-transcript" className="min-h-0 flex-1 overflow-y-auto whitespace-pre-wrap px-4 py-3 text-xs text-[var(--theme-text)]">{note.transcript}</pre>
        ) : editable ? (
          <TipTap value={content} onChange={setContent} />
        ) : (
          <GenerationPanel status={note.status} />
        )}
      </div>
      {manual && !assistant && <AssistantButton onClick={() => setAssistant(true)} />}
      {assistant && <Suspense fallback={null}><NoteChatPanel noteContent={content} onApply={(html) => void applyAnswer(html)} onClose={() => setAssistant(false)} /></Suspense>}
    </div>
  );
}
