import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { notesApi } from "../../../bridge/api/notesApi";
import { useTranslation } from "../../../i18n/useTranslation";
import { trackEvent } from "../../../lib/analytics";
import { failureMessage } from "../../../lib/failure";
import { DEFAULT_FILTERS, filterNotes, type NotesFilters } from "../model/filters";
import type { Note } from "../model/note";
import type { NoteTag } from "../model/tags";
import { notesService, type NoteChanges } from "../services/notesService";
import { tagService } from "../services/tagService";
import { useBridgeListener } from "../../../hooks/useBridgeListener";

export type ManualNoteInput = { title: string; content: string; tags: string[] };

const putFirst = (notes: Note[], note: Note) => [note, ...notes.filter((n) => n.id !== note.id)];

/** The notes of one page: the list, its filters, and every change, each followed by the store's events. */
export function useNotesData() {
  const { t } = useTranslation();
  const [notes, setNotes] = useState<Note[]>([]);
  const [tags, setTags] = useState<NoteTag[]>([]);
  const [filters, setFilters] = useState<NotesFilters>(DEFAULT_FILTERS);
  const [isLoading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState<string | null>(null);
  // Read from a reference, so a refetch that overlaps a deletion never brings the note back.
  const pendingDeletion = useRef(new Set<string>());

  const untitled = useCallback((title: string) => title.trim() || t("notes", "untitled_note", "Untitled note"), [t]);

  const refetch = useCallback(async () => {
    setLoading(true);
    setLoadError(null);
    try {
      const all = await notesService.getAllNotes();
      const pending = pendingDeletion.current;
      setNotes(all.filter((n) => !pending.has(n.id)));
      setTags(tagService.getAllTags());
      for (const id of [...pending]) if (!all.some((n) => n.id === id)) pending.delete(id);
    } catch (error) {
      setLoadError(failureMessage(error) || t("notes", "loading_error", "Unable to load notes"));
    } finally {
      setLoading(false);
    }
  }, [t]);

  useEffect(() => {
    const timer = setTimeout(() => void refetch(), 0);
    return () => clearTimeout(timer);
  }, [refetch]);

  useBridgeListener(notesApi.onNoteUpdated, (note) => setNotes((list) =>
    list.some((n) => n.id === note.id) ? list.map((n) => (n.id === note.id ? note : n)) : [note, ...list]));
  useBridgeListener(notesApi.onNoteCreated, (note) => setNotes((list) => putFirst(list, note)));
  // Another window's deletion shows at once rather than at the next refetch.
  useBridgeListener(notesApi.onNoteDeleted, ({ id }) => setNotes((list) => list.filter((n) => n.id !== id)));
  useBridgeListener(notesApi.onNotesCleared, () => setNotes([]));
  // The clean-up says how many notes went, not which ones.
  useBridgeListener(notesApi.onNotesCleanup, ({ count }) => count > 0 && void refetch());

  const filteredNotes = useMemo(() => filterNotes(notes, filters), [notes, filters]);

  const createManualNote = useCallback(async ({ title, content, tags: names }: ManualNoteInput) => {
    const note = await notesService.createManualNote(untitled(title), content, names);
    // Each use counts, so that the tags used most come first among suggestions.
    for (const name of names) tagService.incrementTagUsage(name);
    trackEvent("notes.created_manual", { hasTags: names.length > 0, contentLength: content.length });
    await refetch();
    return note;
  }, [refetch, untitled]);

  const updateNote = useCallback(async (id: string, changes: NoteChanges) => {
    const note = await notesService.updateNote(id, changes);
    await refetch();
    return note;
  }, [refetch]);

  const deleteNote = useCallback(async (id: string) => {
    pendingDeletion.current.add(id);
    setNotes((list) => list.filter((n) => n.id !== id));
    try {
      await notesService.deleteNote(id);
      trackEvent("notes.deleted");
      pendingDeletion.current.delete(id);
    } catch (error) {
      pendingDeletion.current.delete(id);
      await refetch();
      throw error;
    }
  }, [refetch]);

  const createTag = useCallback(async (name: string) => {
    if (!name.trim()) return;
    tagService.createTag(name);
    await refetch();
  }, [refetch]);
  const deleteTag = useCallback(async (id: string) => {
    tagService.deleteTag(id);
    await refetch();
  }, [refetch]);

  const getById = useCallback((id: string) => notes.find((n) => n.id === id) ?? null, [notes]);

  return {
    notes, tags, filteredNotes, isLoading, loadError, filters, setFilters, refetch, createManualNote,
    updateNote, deleteNote, createTag, deleteTag, getById,
  };
}

export type NotesData = ReturnType<typeof useNotesData>;
