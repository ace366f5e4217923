import { ArrowLeft, FileX, GitMerge } from "lucide-react";
import { useTranslation } from "../../../i18n/useTranslation";

const pill = "no-drag rounded-full px-2.5 py-1 text-xs font-medium hover:bg-[var(--theme-bg-hover)]";

/** Another window saved this note while the user's edits were pending: they choose which version stays. */
export function ChangedElsewhere({ onKeepMine, onTakeTheirs }: { onKeepMine: () => void; onTakeTheirs: () => void }) {
  const { t } = useTranslation();
  return (
    <div role="alert" data-testid="note-conflict" className="mx-4 mt-2 flex flex-wrap items-center gap-2 rounded-xl border border-[var(--theme-warning,#f59e0b)] px-3 py-2 text-xs text-[var(--theme-text)]">
      <GitMerge className="h-3.5 w-3.5 shrink-0" aria-hidden />
      <span className="flex-1">{t("notes", "changed_elsewhere", "This note was changed in another window.")}</span>
      <button type="button" data-testid="conflict-keep-mine" className={pill} onClick={onKeepMine}>{t("notes", "keep_mine", "Keep my version")}</button>
      <button type="button" data-testid="conflict-take-theirs" className={pill} onClick={onTakeTheirs}>{t("notes", "take_theirs", "Take the other version")}</button>
    </div>
  );
}

/** What an open note shows once it was deleted, here, in another window or by the clean-up. */
export function NoteDeleted({ onBack }: { onBack?: () => void }) {
  const { t } = useTranslation();
  return (
    <div data-testid="note-deleted" className="flex flex-1 flex-col items-center justify-center gap-2 p-6 text-center text-sm text-[var(--theme-text)]">
      <FileX className="h-6 w-6 text-[var(--theme-text-muted)]" aria-hidden />
      <p className="font-medium">{t("notes", "note_deleted", "This note was deleted.")}</p>
      {onBack && <button type="button" data-testid="deleted-back" className={`${pill} flex items-center gap-1`} onClick={onBack}>
        <ArrowLeft className="h-3.5 w-3.5" aria-hidden />{t("notes", "back_to_list", "Back")}</button>}
    </div>
  );
}
