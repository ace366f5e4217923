import { AlertCircle, ArrowLeft, Check, ExternalLink, Loader2 } from "lucide-react";
import { lazy, Suspense, useEffect, useMemo, useRef, useState } from "react";
import { windowApi } from "../../../bridge/api/windowApi";
import { readNoteDraft } from "../hooks/noteDraft";
import type { SaveState } from "../hooks/useAutoSave";
import { useInnermostEscape } from "../hooks/useInnermostEscape";
import { useNoteEditor } from "../hooks/useNoteEditor";
import { useTranslation } from "../../../i18n/useTranslation";
import { useSettingsStore } from "../../../stores/settingsStore";
import { failureMessage } from "../../../lib/failure";
import { logger } from "../../../lib/logger";
import type { Note } from "../model/note";
import { cleanNoteHtml } from "../model/noteHtml";
import { retagForLabel, tagNameProblem } from "../model/tags";
import type { NoteChanges } from "../services/notesService";
import { tagService } from "../services/tagService";
import TipTap from "../../../components/richtext/TipTap";
import { useToast } from "../../../components/ui/toast/toastContext";
import { ExportMenu } from "./ExportMenu";
import { NoteMetaRow } from "./NoteMetaRow";
import { AssistantButton } from "./AssistantButton";
import { GenerationPanel } from "./GenerationPanel";
import { ChangedElsewhere, NoteDeleted } from "./NoteNotices";

const NoteChatPanel = lazy(() => import("./NoteChatPanel"));

type Props = {
  note: Note;
  onBack: () => void;
  onDelete: () => void;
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
export default function NoteDetailView({ note, onBack, onDelete, updateNote, onAfterImprove }: Props) {
  const { t } = useTranslation();
  const toast = useToast();
  const editor = useNoteEditor(note, (error) => toast.error(failureMessage(error) || t("notes", "note_update_error", "Error updating note")));
  const { edits, stored, edit } = editor;
  const { title, content, typeLabel, createdAt, duration, tags } = edits;
  const [color, setColor] = useState(note.color);
  const [showTranscript, setShowTranscript] = useState(false);
  const [assistant, setAssistant] = useState(false);
  const retentionDays = useSettingsStore((s) => s.autoDeleteDays);
  const manual = note.noteType === "manual";
  const editable = manual || stored.status === "ready";
  const defaultType = manual ? t("notes", "tab_manual", "Manual") : t("notes", "meeting_type", "Meeting");
  const [storedColor, setStoredColor] = useState(stored.color);
  if (storedColor !== stored.color) {
    setStoredColor(stored.color);
    setColor(stored.color);
  }

  const restored = useRef(readNoteDraft(note.id) !== null);
  useEffect(() => {
    if (restored.current) toast.info(t("notes", "draft_restored", "Unsaved changes were restored"));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  useInnermostEscape(onBack);

  const commitLabel = (raw: string) => {
    const label = raw.trim();
    if (label === typeLabel) return;
    if (tagNameProblem(label) === "comma") {
      toast.error(t("notes", "tag_comma_error", "A tag name cannot contain a comma"));
      return;
    }
    if (label) {
      try {
        tagService.createTag(label);
      } catch (error) {
        toast.error(failureMessage(error));
        return;
      }
    }
    edit({ tags: retagForLabel(tags, typeLabel, label), typeLabel: label });
  };
  const applyAnswer = async (html: string) => {
    const clean = cleanNoteHtml(html);
    edit({ content: clean });
    try {
      await editor.storeNow({ content: clean });
      toast.success(t("notes", "note_improved_ai", "Note improved by AI"));
      onAfterImprove();
    } catch (error) {
      logger.error("❌ Failed to apply AI suggestion:", { error });
      toast.error(t("notes", "ai_improve_error", "Error improving note with AI"));
    }
  };
  const exported = useMemo(() => ({ title, content, createdAt: stored.createdAt, duration: stored.duration, transcript: stored.transcript }), [title, content, stored]);
  const detach = () => void windowApi.openDetachedNoteWindow(note.id, title || note.title, 600, 700).catch((error: unknown) => {
    logger.error("❌ Failed to detach the note:", { error });
    toast.error(t("notes", "detach_error", "Unable to detach the note"));
  });
  const button = "no-drag flex items-center gap-1 rounded-full px-2.5 py-1 text-xs text-[var(--theme-text)] hover:bg-[var(--theme-bg-hover)]";

  if (editor.deleted) return <NoteDeleted onBack={onBack} />;
  return (
    <div data-testid="note-detail" data-note-id={note.id} className="flex min-h-0 flex-1 flex-col">
      <header className="flex items-center gap-1 border-b border-[var(--theme-border)] px-2 py-1.5">
        <button type="button" data-testid="back-to-list" className={button} onClick={onBack}><ArrowLeft className="h-3.5 w-3.5" aria-hidden />{t("notes", "back_to_list", "Back")}</button>
        <span className="flex-1" />
        <SaveIndicator state={editor.saveState} />
        {!manual && stored.transcript && (
          <button type="button" className={button} aria-pressed={showTranscript} onClick={() => setShowTranscript(!showTranscript)}>
            {showTranscript ? t("notes", "hide", "Hide") : t("notes", "show", "Show")} · {t("notes", "raw_transcript", "Raw transcript")}
          </button>
        )}
        <button type="button" data-testid="detail-detach" className={button} title={t("notes", "detach_tooltip", "Open in its own window")} aria-label={t("notes", "detach_tooltip", "Open in its own window")}
          onClick={detach}><ExternalLink className="h-3.5 w-3.5" aria-hidden /></button>
        <ExportMenu note={exported} />
      </header>
      {editor.conflict && <ChangedElsewhere onKeepMine={editor.keepMine} onTakeTheirs={editor.takeTheirs} />}
      <NoteMetaRow automatic={!manual} status={stored.status} typeLabel={typeLabel} defaultType={defaultType} createdAt={createdAt} duration={duration}
        retentionDays={retentionDays}
        color={color} knownTags={tagService.getAllTags()} onTypeLabel={commitLabel} onCreatedAt={(ms) => edit({ createdAt: ms })}
        onDuration={(seconds) => edit({ duration: seconds })}
        onColor={(c) => (setColor(c || null), void updateNote(note.id, { color: c }).catch(() => toast.error(t("notes", "note_update_error", "Error updating note"))))}
        onDelete={onDelete} />
      {editable ? (
        <input data-testid="note-title" value={title} onChange={(e) => edit({ title: e.target.value })} placeholder={t("notes", "title_placeholder", "Note title")}
          className="mx-4 mt-1 bg-transparent text-lg font-semibold text-[var(--theme-text)] outline-none placeholder:text-[var(--theme-text-muted)]" />
      ) : <h2 data-testid="note-title-readonly" className="mx-4 mt-1 text-lg font-semibold text-[var(--theme-text)]">{stored.title}</h2>}
      <div className="flex min-h-0 flex-1 flex-col">
        {showTranscript ? (
          <pre data-testid="raw-transcript" className="min-h-0 flex-1 overflow-y-auto whitespace-pre-wrap px-4 py-3 text-xs text-[var(--theme-text)]">{stored.transcript}</pre>
        ) : editable ? (
          <TipTap value={content} onChange={(html) => edit({ content: html })} />
        ) : (
          <GenerationPanel status={stored.status} />
        )}
      </div>
      {manual && !assistant && <AssistantButton onClick={() => setAssistant(true)} />}
      {assistant && <Suspense fallback={null}><NoteChatPanel noteContent={content} onApply={(html) => void applyAnswer(html)} onClose={() => setAssistant(false)} /></Suspense>}
    </div>
  );
}
