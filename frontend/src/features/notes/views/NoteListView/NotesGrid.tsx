import { Archive, FileText, Loader2, Mic, SearchX, Star } from "lucide-react";
import { lazy, Suspense, useState, type ReactNode } from "react";
import { useTranslation } from "../../../../i18n/useTranslation";
import { activeFilterCount, type NotesFilters } from "../../model/filters";
import type { Note } from "../../model/note";
import { PAGE_SIZE, pageCount } from "../../model/paging";
import type { NotesViewMode } from "../../hooks/useNotesViewMode";
import { Pagination } from "../../../../components/common/Pagination";
import { EmptyState } from "../../../../components/ui/EmptyState";
import type { NoteActions } from "../noteActions";
import { NoteCard } from "./NoteCard";
import { NotesTable } from "./NotesTable";

// The calendar is a chunk of its own: only a window that shows it fetches it.
const NotesCalendar = lazy(() => import("./NotesCalendar"));

type Props = {
  notes: Note[];
  filters: NotesFilters;
  mode: NotesViewMode;
  isLoading: boolean;
  loadError: string | null;
  hasNotes: boolean;
  actions: NoteActions;
  onRetry: () => void;
  onCreate: () => void;
  onOpenListen: () => void;
};

export function Spinner() {
  return <div className="flex justify-center p-8"><Loader2 className="h-5 w-5 animate-spin text-[var(--theme-text-muted)]" aria-hidden /></div>;
}

function action(label: string, onClick: () => void, testId: string) {
  return (
    <button type="button" data-testid={testId} onClick={onClick}
      className="no-drag mt-1 rounded-full bg-[var(--button-pill-active-bg)] px-3 py-1 text-xs font-medium text-[var(--button-pill-active-fg)]">{label}</button>
  );
}

export function NotesGrid({ notes, filters, mode, isLoading, loadError, hasNotes, actions, onRetry, onCreate, onOpenListen }: Props) {
  const { t } = useTranslation();
  // A new list starts at its first page.
  const [paged, setPaged] = useState({ notes, page: 1 });
  const page = paged.notes === notes ? paged.page : 1;
  const setPage = (next: number) => setPaged({ notes, page: next });

  if (isLoading && !hasNotes) return <div data-testid="notes-loading" className="flex flex-col items-center gap-2 p-8 text-xs text-[var(--theme-text-muted)]"><Spinner />{t("notes", "loading", "Loading notes...")}</div>;
  if (loadError && !hasNotes) {
    return (
      <div data-testid="notes-load-error" className="m-4 flex flex-col items-center gap-2 rounded-2xl bg-[var(--theme-card)] p-6 text-center text-xs text-[var(--theme-text)]">
        <p className="text-sm font-medium">{t("notes", "loading_error", "Unable to load notes")}</p>
        <p className="text-[var(--theme-text-muted)]">{loadError}</p>
        {action(t("notes", "retry_loading", "Retry"), onRetry, "retry-loading")}
      </div>
    );
  }
  if (mode === "calendar") {
    return <Suspense fallback={<Spinner />}><NotesCalendar notes={notes} onOpenNote={actions.open} hasActiveFilter={filters.q !== "" || filters.tag !== null} /></Suspense>;
  }
  if (notes.length === 0) return <NotesEmpty filters={filters} onCreate={onCreate} onOpenListen={onOpenListen} />;

  const pages = pageCount(notes.length);
  const current = Math.min(page, pages);
  const shown = notes.slice((current - 1) * PAGE_SIZE, current * PAGE_SIZE);
  return (
    <div className="flex flex-col gap-2">
      {mode === "list"
        ? <NotesTable notes={shown} columns={filters.visibleColumns} actions={actions} />
        : <div data-testid="notes-grid" className="grid grid-cols-3 gap-3">{shown.map((n) => <NoteCard key={n.id} note={n} actions={actions} />)}</div>}
      <Pagination page={current} pages={pages} onPage={setPage} />
    </div>
  );
}

function NotesEmpty({ filters, onCreate, onOpenListen }: Pick<Props, "filters" | "onCreate" | "onOpenListen">) {
  const { t } = useTranslation();
  const icon = (node: ReactNode) => <div className="rounded-full bg-[var(--theme-muted)] p-3">{node}</div>;
  const cls = "h-5 w-5";
  let body: ReactNode;
  if (activeFilterCount(filters) > 0) {
    body = <EmptyState icon={icon(<SearchX className={cls} />)} title={t("notes", "no_filtered_notes", "No notes match these filters")} description={t("notes", "no_filtered_notes_help", "")} />;
  } else if (filters.view === "favorites") {
    body = <EmptyState icon={icon(<Star className={cls} />)} title={t("notes", "no_favorites", "No favorites")} description={t("notes", "no_favorites_help", "")} />;
  } else if (filters.view === "archived") {
    body = <EmptyState icon={icon(<Archive className={cls} />)} title={t("notes", "no_archived", "No archived notes")} description={t("notes", "no_archived_help", "")} />;
  } else if (filters.tab === "manual") {
    body = (<>
      <EmptyState icon={icon(<FileText className={cls} />)} title={t("notes", "manual_empty_state", "No manual notes")} description={t("notes", "manual_empty_help", "")} />
      {action(t("notes", "create_manual_note", "Create note"), onCreate, "empty-create")}
    </>);
  } else {
    body = (<>
      <EmptyState icon={icon(<Mic className={cls} />)} title={t("notes", "auto_empty_state", "No automatic notes")} description={t("notes", "auto_empty_help", "")} />
      {action(t("notes", "open_listen", "Open Listen"), onOpenListen, "empty-open-listen")}
    </>);
  }
  return <div data-testid="notes-empty" className="flex flex-col items-center py-10">{body}</div>;
}
