import { useEffect, useState } from "react";
import type { NotesData } from "../../hooks/useNotesData";
import type { NotesViewMode } from "../../hooks/useNotesViewMode";
import type { NoteSelection } from "../../model/note";
import type { NoteTag } from "../../model/tags";
import type { NoteActions } from "../noteActions";
import { FiltersBar } from "./FiltersBar";
import { HeaderBar } from "./HeaderBar";
import { NotesGrid } from "./NotesGrid";

type Props = {
  data: NotesData;
  selection: NoteSelection;
  mode: NotesViewMode;
  setMode: (mode: NotesViewMode) => void;
  actions: NoteActions;
  onCreate: () => void;
  onImport: () => void;
  onOpenListen: () => void;
  onCreateTag: (name: string) => void;
  onDeleteTag: (tag: NoteTag) => void;
  /** A dialog over the list (deletion, import) keeps the list's shortcuts for itself. */
  dialogOpen: boolean;
};

const typing = (target: EventTarget | null) =>
  target instanceof HTMLElement && (target.tagName === "INPUT" || target.tagName === "TEXTAREA" || target.isContentEditable);

export function NotesListView({ data, selection, mode, setMode, actions, onCreate, onImport, onOpenListen, onCreateTag, onDeleteTag, dialogOpen }: Props) {
  const [searchRequest, setSearchRequest] = useState(0);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (dialogOpen || typing(e.target)) return;
      if (e.key === "/" || ((e.ctrlKey || e.metaKey) && e.key.toLowerCase() === "k")) {
        e.preventDefault();
        setSearchRequest((n) => n + 1);
      } else if (e.key === "n" && !e.ctrlKey && !e.metaKey && !e.altKey) {
        e.preventDefault();
        onCreate();
      }
    };
    const onFocusSearch = () => setSearchRequest((n) => n + 1);
    window.addEventListener("keydown", onKey);
    window.addEventListener("notes:focus-search", onFocusSearch);
    return () => {
      window.removeEventListener("keydown", onKey);
      window.removeEventListener("notes:focus-search", onFocusSearch);
    };
  }, [onCreate, dialogOpen]);

  return (
    <div data-testid="notes-list" className="flex min-h-0 flex-1 flex-col gap-3 p-3">
      <HeaderBar selection={selection} count={data.filteredNotes.length} manual={data.filters.tab === "manual"} onCreate={onCreate} onImport={onImport} />
      <FiltersBar filters={data.filters} setFilters={data.setFilters} tags={data.tags} mode={mode} setMode={setMode}
        onCreateTag={onCreateTag} onDeleteTag={onDeleteTag} searchRequest={searchRequest} />
      <div className="min-h-0 flex-1 overflow-y-auto">
        <NotesGrid notes={data.filteredNotes} filters={data.filters} mode={mode} isLoading={data.isLoading} loadError={data.loadError}
          hasNotes={data.notes.length > 0} actions={actions} onRetry={() => void data.refetch()} onCreate={onCreate} onOpenListen={onOpenListen} />
      </div>
    </div>
  );
}
