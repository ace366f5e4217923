import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState } from "react";
import { notesApi } from "../../../bridge/api/notesApi";
import { windowApi } from "../../../bridge/api/windowApi";
import { useNotesData } from "../hooks/useNotesData";
import { useNotesViewMode } from "../hooks/useNotesViewMode";
import { useBridgeListener } from "../../../hooks/useBridgeListener";
import { useTranslation } from "../../../i18n/useTranslation";
import { failureMessage } from "../../../lib/failure";
import { derivedSelection, filtersForSelection } from "../model/filters";
import type { Note, NoteSelection } from "../model/note";
import { tagNameProblem, type NoteTag } from "../model/tags";
import { logFailure, logger } from "../../../lib/logger";
import { readItem, removeItem, STORAGE_KEYS, writeItem } from "../../../lib/storage";
import { notesService } from "../services/notesService";
import { registerFlush } from "../hooks/pendingSaves";
import { useToast } from "../../../components/ui/toast/toastContext";
import { DeleteNotesDialog } from "./DeleteNotesDialog";
import type { NoteActions } from "./noteActions";
import { NotesListView } from "./NoteListView/NotesListView";
import { Spinner } from "./NoteListView/NotesGrid";

// The editor and the import dialog are chunks of their own, fetched when first opened.
const NoteDetailView = lazy(() => import("./NoteDetailView"));
const NoteCreateView = lazy(() => import("./NoteCreateView"));
const ImportNotesModal = lazy(() => import("../../../components/layout/modals/ImportNotesModal"));

type PanelView = { kind: "list" } | { kind: "detail"; id: string; note: Note } | { kind: "create" };

/** The notes window's content: the library, one opened note, or the create form. */
export function NotesPanel() {
  const { t } = useTranslation();
  const toast = useToast();
  const data = useNotesData();
  const { setFilters, filters, refetch, getById } = data;
  const [mode, setMode] = useNotesViewMode();
  const [view, setView] = useState<PanelView>({ kind: "list" });
  const [importing, setImporting] = useState(false);
  const [confirming, setConfirming] = useState<string[] | null>(null);
  const deleting = useRef<string[] | null>(null);
  const [isDeleting, setDeleting] = useState(false);

  // The note open here is named in storage while it is open: a window loaded again after its web process
  // ended (which fires no pagehide) opens it again, with the edits its draft kept.
  const [reopen] = useState(() => readItem(STORAGE_KEYS.notesOpenNote));
  useEffect(() => {
    if (!reopen) return;
    notesService.getNote(reopen).then((note) => {
      if (note) setView((v) => (v.kind === "list" ? { kind: "detail", id: note.id, note } : v));
    }, logFailure("Failed to open the note again"));
  }, [reopen]);
  const openId = view.kind === "detail" ? view.id : null;
  useEffect(() => {
    if (openId) writeItem(STORAGE_KEYS.notesOpenNote, openId);
    else removeItem(STORAGE_KEYS.notesOpenNote);
  }, [openId]);
  // A window that closes, or an app that quits, first has its pages store what they owe: the next start
  // opens on the list.
  useEffect(() => {
    const forget = () => removeItem(STORAGE_KEYS.notesOpenNote);
    window.addEventListener("pagehide", forget);
    const unregister = registerFlush(async () => forget());
    return () => {
      window.removeEventListener("pagehide", forget);
      unregister();
    };
  }, []);

  const applySelection = useCallback((selection: NoteSelection) => {
    setFilters((f) => filtersForSelection(f, selection));
    if (selection === "calendar") setMode("calendar");
    else setMode((current) => (current === "calendar" ? "grid" : current));
  }, [setFilters, setMode]);

  // The window opens on the automatic notes, in grid or list: the default filters and the view mode's start.
  useBridgeListener(notesApi.onRailSelect, ({ selection }) => applySelection(selection));

  const selection = derivedSelection(filters, mode === "calendar");
  useEffect(() => {
    notesApi.sendSelectionState(selection).catch(logFailure("Failed to tell the rail the notes shown"));
  }, [selection]);

  useBridgeListener(notesApi.onNoteCreated, (note) => {
    if (note.noteType === "automatic") toast.success(t("toasts", "note_generated", "Note generated"));
    void refetch();
  });
  useBridgeListener(notesApi.onNoteUpdated, (note) => {
    if (note.status === "error") toast.error(t("notes", "generation_error", "Generation error"));
  });

  const requestDelete = useCallback((ids: string[]) => {
    const running = deleting.current;
    if (running || ids.length === 0) return;
    setConfirming(ids);
  }, []);

  const confirmDelete = async () => {
    const ids = confirming;
    if (!ids) return;
    deleting.current = ids;
    setDeleting(true);
    setConfirming(null);
    if (view.kind === "detail" && ids.includes(view.id)) setView({ kind: "list" });
    try {
      await Promise.all(ids.map((id) => data.deleteNote(id)));
    } catch (error) {
      logger.error("❌ [NotesPanel] Error deleting note:", { error });
      toast.error(t("notes", "error_deleting", "Error deleting note"));
    } finally {
      deleting.current = null;
      setDeleting(false);
    }
  };

  const update = data.updateNote;
  const actions: NoteActions = useMemo(() => ({
    open: (id) => {
      const note = getById(id);
      if (note) setView({ kind: "detail", id, note });
    },
    toggleFavorite: (note) => void update(note.id, { favorite: !note.favorite }).catch(logFailure("Failed to change the favourite")),
    toggleArchive: (note) => void update(note.id, { archived: !note.archived }).catch(logFailure("Failed to change the archive flag")),
    setColor: (note, color) => void update(note.id, { color }).catch(logFailure("Failed to change the colour")),
    detach: (note: Note) => void windowApi.openDetachedNoteWindow(note.id, note.title).catch((error: unknown) => {
      logger.error("❌ Failed to detach the note:", { error });
      toast.error(t("notes", "detach_error", "Unable to detach the note"));
    }),
    requestDelete,
  }), [update, requestDelete, toast, t, getById]);

  const createTag = (name: string) => {
    const problem = tagNameProblem(name);
    if (problem === "comma") return toast.error(t("notes", "tag_comma_error", "A tag name cannot contain a comma"));
    data.createTag(name).catch((error: unknown) => toast.error(failureMessage(error)));
  };
  const deleteTag = (tag: NoteTag) => {
    if (filters.tag === tag.name) setFilters((f) => ({ ...f, tag: null }));
    data.deleteTag(tag.id).catch((error: unknown) => toast.error(failureMessage(error)));
  };
  const openListen = () => void windowApi.openListenWindow().then(() => windowApi.openListenRailWindow()).catch(logFailure("Failed to open Listen"));
  const toList = useCallback(() => setView({ kind: "list" }), []);
  const openCreate = useCallback(() => setView({ kind: "create" }), []);

  // The view follows the store itself; a note deleted while open stays on screen so that its view can say so.
  const opened = view.kind === "detail" ? view.note : null;
  return (
    <div data-testid="notes-panel" className="relative flex min-h-0 flex-1 flex-col">
      <Suspense fallback={<Spinner />}>
        {opened ? (
          <NoteDetailView key={opened.id} note={opened} onBack={toList} onDelete={() => requestDelete([opened.id])}
            updateNote={data.updateNote} onAfterImprove={() => void refetch()} />
        ) : view.kind === "create" ? (
          <NoteCreateView onBack={toList} onAfterCreate={toList} createManualNote={data.createManualNote} availableTags={data.tags} onCreateTag={createTag} />
        ) : (
          <NotesListView data={data} selection={selection} mode={mode} setMode={setMode} actions={actions} onCreate={openCreate}
            onImport={() => setImporting(true)} onOpenListen={openListen} onCreateTag={createTag} onDeleteTag={deleteTag}
            dialogOpen={importing || confirming !== null} />
        )}
        {importing && <ImportNotesModal isOpen onClose={() => setImporting(false)} onImportComplete={() => void refetch()} />}
      </Suspense>
      {confirming && <DeleteNotesDialog ids={confirming} deleting={isDeleting} onCancel={() => setConfirming(null)} onConfirm={() => void confirmDelete()} />}
    </div>
  );
}
