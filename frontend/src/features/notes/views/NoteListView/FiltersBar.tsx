import { ArrowDownUp, Columns3, Filter, LayoutGrid, List, Plus, SearchIcon, Trash2, X } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "../../../../i18n/useTranslation";
import { activeFilterCount, NOTES_COLUMNS, type NotesFilters, type NotesSort, type NotesStatus } from "../../model/filters";
import type { NoteTag } from "../../model/tags";
import type { NotesViewMode } from "../../hooks/useNotesViewMode";
import { MenuItem, Popover } from "../../../../components/common/Popover";
import { cn } from "../../../../components/ui/cn";

type Props = {
  filters: NotesFilters;
  setFilters: (update: (f: NotesFilters) => NotesFilters) => void;
  tags: NoteTag[];
  mode: NotesViewMode;
  setMode: (mode: NotesViewMode) => void;
  onCreateTag: (name: string) => void;
  onDeleteTag: (tag: NoteTag) => void;
  /** Bumped by "/", Ctrl+K and "notes:focus-search" to open and focus the search. */
  searchRequest: number;
};

const STATUSES: [NotesStatus, string, string][] = [
  ["all", "all_statuses", "All statuses"], ["ready", "status_ready", "Ready"],
  ["generating", "status_generating", "Generating"], ["error", "status_error", "Error"],
];
const SORTS: [NotesSort, string, string][] = [["date", "sort_by_date", "Sort by date"], ["title", "sort_by_title", "Sort by title"], ["modified", "sort_by_modified", "Sort by last change"]];
const COLUMN_TEXT = { type: ["column_type", "Type"], tags: ["column_tags", "Tags"], date: ["column_date", "Date"], status: ["column_status", "Status"] } as const;

export function FiltersBar({ filters, setFilters, tags, mode, setMode, onCreateTag, onDeleteTag, searchRequest }: Props) {
  const { t } = useTranslation();
  const [searchOpen, setSearchOpen] = useState(false);
  const [newTag, setNewTag] = useState("");
  const input = useRef<HTMLInputElement>(null);
  const opened = searchOpen || filters.q !== "";

  // A new request opens the search at once and focuses it once the field is there.
  const [seenRequest, setSeenRequest] = useState(searchRequest);
  if (searchRequest !== seenRequest) {
    setSeenRequest(searchRequest);
    setSearchOpen(true);
  }
  useEffect(() => {
    if (searchRequest > 0) input.current?.focus();
  }, [searchRequest]);

  const active = activeFilterCount(filters);
  const statusText = STATUSES.find(([s]) => s === filters.status)!;
  const filterLabel = active > 1 ? t("notes", "filters_active", "{count} filters").replace("{count}", String(active))
    : filters.tag ?? (filters.status !== "all" ? t("notes", statusText[1], statusText[2]) : t("notes", "filter_button", "Filter"));
  const addTag = () => {
    if (!newTag.trim()) return;
    onCreateTag(newTag);
    setNewTag("");
  };
  const viewButton = (m: NotesViewMode, label: string, Icon: typeof List) => (
    <button type="button" data-testid={`view-${m}`} title={label} aria-label={label} aria-pressed={mode === m} onClick={() => setMode(m)}
      className={cn("no-drag rounded-full p-1.5", mode === m ? "bg-[var(--button-pill-active-bg)] text-[var(--button-pill-active-fg)]" : "text-[var(--theme-text)] hover:bg-[var(--theme-bg-hover)]")}>
      <Icon className="h-3.5 w-3.5" aria-hidden />
    </button>
  );

  return (
    <div data-testid="filters-bar" className="flex flex-wrap items-center justify-end gap-1">
      <label className={cn("no-drag flex items-center gap-1.5 rounded-full bg-[var(--theme-muted)] px-2.5 py-1 text-xs text-[var(--theme-text)] transition-[width]", opened ? "w-64" : "min-w-[72px] cursor-pointer")}
        onClick={() => setSearchOpen(true)}>
        <SearchIcon className="h-3.5 w-3.5 shrink-0" aria-hidden />
        {opened ? (
          <input ref={input} data-testid="notes-search" value={filters.q} placeholder={t("notes", "search_placeholder", "Search in notes...")}
            onChange={(e) => setFilters((f) => ({ ...f, q: e.target.value }))} onBlur={() => filters.q === "" && setSearchOpen(false)}
            className="min-w-0 flex-1 bg-transparent outline-none placeholder:text-[var(--theme-text-muted)]" />
        ) : <span>{t("notes", "search_button", "Search")}</span>}
      </label>
      <Popover testId="filter-menu" highlighted={filters.tag !== null || filters.status !== "all"} label={<><Filter className="h-3.5 w-3.5" aria-hidden />{filterLabel}</>}>
        {() => (<>
          {STATUSES.map(([status, key, fallback]) => (
            <MenuItem key={status} active={filters.status === status} onClick={() => setFilters((f) => ({ ...f, status }))}>{t("notes", key, fallback)}</MenuItem>
          ))}
          <div className="my-1 h-px bg-[var(--theme-border)]" />
          {tags.length === 0 && <p className="px-2 py-1.5 text-[var(--theme-text-muted)]">{t("notes", "no_tags", "No tags yet")}</p>}
          {tags.map((tag) => (
            <div key={tag.id} className="flex items-center">
              <MenuItem testId="tag-filter" active={filters.tag === tag.name} onClick={() => setFilters((f) => ({ ...f, tag: f.tag === tag.name ? null : tag.name }))}>
                <span className="h-2 w-2 rounded-full" style={{ background: tag.color }} />{tag.name}
              </MenuItem>
              <button type="button" className="rounded p-1 hover:bg-[var(--theme-bg-hover)]" title={t("notes", "delete_tag", "Delete the tag")} aria-label={t("notes", "delete_tag", "Delete the tag")}
                onClick={() => onDeleteTag(tag)}><Trash2 className="h-3 w-3" aria-hidden /></button>
            </div>
          ))}
          <div className="mt-1 flex items-center gap-1 px-1 pb-1">
            <input data-testid="new-tag" value={newTag} onChange={(e) => setNewTag(e.target.value)} onKeyDown={(e) => e.key === "Enter" && addTag()}
              placeholder={t("notes", "new_tag_placeholder", "New tag...")} className="min-w-0 flex-1 rounded-md bg-[var(--theme-muted)] px-2 py-1 outline-none" />
            <button type="button" disabled={!newTag.trim()} onClick={addTag} className="rounded-md p-1 hover:bg-[var(--theme-bg-hover)] disabled:opacity-40"
              title={t("notes", "add_tag", "Add a tag")} aria-label={t("notes", "add_tag", "Add a tag")}><Plus className="h-3.5 w-3.5" aria-hidden /></button>
          </div>
        </>)}
      </Popover>
      {active > 0 && (
        <button type="button" data-testid="clear-filters" className="no-drag flex items-center gap-1 rounded-full px-2 py-1 text-xs text-[var(--theme-text)] hover:bg-[var(--theme-bg-hover)]"
          onClick={() => (setFilters((f) => ({ ...f, q: "", tag: null, status: "all" })), setSearchOpen(false))}>
          <X className="h-3.5 w-3.5" aria-hidden />{t("notes", "clear_filters", "Clear filters")}
        </button>
      )}
      {mode !== "calendar" && (
        <Popover testId="sort-menu" title={t("notes", "sort_button", "Sort")} label={<ArrowDownUp className="h-3.5 w-3.5" aria-hidden />}>
          {() => (<>
            {SORTS.map(([sortBy, key, fallback]) => (
              <MenuItem key={sortBy} active={filters.sortBy === sortBy} onClick={() => setFilters((f) => ({ ...f, sortBy }))}>{t("notes", key, fallback)}</MenuItem>
            ))}
            <div className="my-1 h-px bg-[var(--theme-border)]" />
            <MenuItem testId="sort-order" onClick={() => setFilters((f) => ({ ...f, order: f.order === "asc" ? "desc" : "asc" }))}>
              {filters.order === "asc" ? t("notes", "order_asc", "Ascending") : t("notes", "order_desc", "Descending")}
            </MenuItem>
          </>)}
        </Popover>
      )}
      {mode === "list" && (
        <Popover testId="columns-menu" title={t("notes", "columns_button", "Columns")} label={<Columns3 className="h-3.5 w-3.5" aria-hidden />}>
          {() => NOTES_COLUMNS.map((column) => (
            <MenuItem key={column} testId={`column-${column}`} active={filters.visibleColumns.includes(column)} onClick={() => setFilters((f) => {
              const shown = f.visibleColumns.includes(column);
              // The last visible column stays.
              if (shown && f.visibleColumns.length === 1) return f;
              return { ...f, visibleColumns: shown ? f.visibleColumns.filter((c) => c !== column) : NOTES_COLUMNS.filter((c) => c === column || f.visibleColumns.includes(c)) };
            })}>{t("notes", COLUMN_TEXT[column][0], COLUMN_TEXT[column][1])}</MenuItem>
          ))}
        </Popover>
      )}
      {mode !== "calendar" && (<>
        {viewButton("grid", t("notes", "view_grid", "Grid view"), LayoutGrid)}
        {viewButton("list", t("notes", "view_list", "List view"), List)}
      </>)}
    </div>
  );
}
