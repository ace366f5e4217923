import { FileUp, Plus } from "lucide-react";
import { useTranslation } from "../../../../i18n/useTranslation";
import type { NoteSelection } from "../../model/note";

const TITLES: Record<NoteSelection, [string, string]> = {
  all: ["sidebar_all_notes", "All notes"], auto: ["tab_automatic", "Automatic"], manual: ["tab_manual", "Manual"],
  favorites: ["sidebar_favorites", "Favorites"], archived: ["sidebar_archived", "Archived"], calendar: ["view_calendar", "Calendar"],
};

type Props = { selection: NoteSelection; count: number; manual: boolean; onCreate: () => void; onImport: () => void };

export function HeaderBar({ selection, count, manual, onCreate, onImport }: Props) {
  const { t } = useTranslation();
  const [key, fallback] = TITLES[selection];
  const unit = count === 1 ? t("notes", "note_count_singular", "note") : t("notes", "note_count_plural", "notes");
  const pill = "no-drag flex items-center gap-1 rounded-full px-3 py-1 text-xs font-medium";
  return (
    <header className="flex items-center gap-3 px-1">
      <div className="min-w-0 flex-1">
        <h2 data-testid="notes-heading" className="truncate text-base font-semibold text-[var(--theme-text)]">{t("notes", key, fallback)}</h2>
        <p data-testid="notes-count" className="text-xs text-[var(--theme-text-muted)]">{count} {unit}</p>
      </div>
      {manual && (<>
        <button type="button" data-testid="import-notes" className={`${pill} bg-[var(--theme-muted)] text-[var(--theme-text)] hover:bg-[var(--theme-muted-hover)]`} onClick={onImport}>
          <FileUp className="h-3.5 w-3.5" aria-hidden />{t("import", "import_notes", "Import notes")}
        </button>
        <button type="button" data-testid="create-note" className={`${pill} bg-[var(--button-pill-active-bg)] text-[var(--button-pill-active-fg)]`} onClick={onCreate}>
          <Plus className="h-3.5 w-3.5" aria-hidden />{t("notes", "create_note", "Create note")}
        </button>
      </>)}
    </header>
  );
}
