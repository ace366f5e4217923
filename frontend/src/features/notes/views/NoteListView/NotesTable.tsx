import { Archive, ArchiveRestore, ExternalLink, Star, Trash2, X } from "lucide-react";
import { useState, type MouseEvent } from "react";
import { useTranslation } from "../../../../i18n/useTranslation";
import { TAG_CHIP_CLASSES, tagChipIndex } from "../../model/colors";
import { shortDate, timeRange } from "../../model/dates";
import { cleanTitle, type NotesColumn } from "../../model/filters";
import { tagNames, type Note } from "../../model/note";
import { cn } from "../../../../components/ui/cn";
import type { NoteActions } from "../noteActions";
import { NoteStatusBadge } from "../NoteStatusBadge";

type Props = { notes: Note[]; columns: NotesColumn[]; actions: NoteActions };

const stop = (e: MouseEvent) => e.stopPropagation();
const cell = "px-2 py-2 align-middle";

export function NotesTable({ notes, columns, actions }: Props) {
  const { t, language } = useTranslation();
  // A new list clears the selection.
  const [selection, setSelection] = useState({ notes, ids: new Set<string>() });
  const selected = selection.notes === notes ? selection.ids : new Set<string>();
  const setSelected = (next: Set<string> | ((s: Set<string>) => Set<string>)) =>
    setSelection({ notes, ids: typeof next === "function" ? next(selected) : next });
  const all = notes.length > 0 && notes.every((n) => selected.has(n.id));
  const toggle = (id: string) => setSelected((s) => {
    const next = new Set(s);
    if (!next.delete(id)) next.add(id);
    return next;
  });
  const chosen = notes.filter((n) => selected.has(n.id));
  const show = (c: NotesColumn) => columns.includes(c);
  const icon = "no-drag rounded-full p-1 hover:bg-[var(--theme-bg-hover)]";
  const head = "px-2 py-2 text-left text-[11px] font-medium uppercase tracking-wide text-[var(--theme-text-muted)]";

  return (
    <table data-testid="notes-table" className="w-full border-separate border-spacing-0 text-xs text-[var(--theme-text)]">
      <thead>
        <tr className="border-b border-[var(--theme-border)]">
          <th className={cn(head, "w-8")}>
            <input type="checkbox" aria-label="select all" checked={all} onChange={() => setSelected(all ? new Set() : new Set(notes.map((n) => n.id)))} />
          </th>
          {chosen.length > 0 ? (
            <th colSpan={columns.length + 2} className={head} data-testid="bulk-bar">
              <div className="flex items-center gap-2 normal-case tracking-normal">
                <span>{t("notes", "selected_count", "{n} selected").replace("{n}", String(chosen.length))}</span>
                <button type="button" className={icon} title={t("notes", "delete", "Delete")} aria-label={t("notes", "delete", "Delete")}
                  onClick={() => actions.requestDelete(chosen.map((n) => n.id))}><Trash2 className="h-3.5 w-3.5 text-[var(--theme-error)]" aria-hidden /></button>
                <button type="button" className={icon} title={t("notes", "favorite", "Add to favourites")} aria-label={t("notes", "favorite", "Add to favourites")}
                  onClick={() => chosen.forEach(actions.toggleFavorite)}><Star className="h-3.5 w-3.5" aria-hidden /></button>
                <button type="button" className={icon} title={t("notes", "archive", "Archive")} aria-label={t("notes", "archive", "Archive")}
                  onClick={() => chosen.forEach(actions.toggleArchive)}><Archive className="h-3.5 w-3.5" aria-hidden /></button>
                <button type="button" className={icon} title={t("notes", "cancel", "Cancel")} aria-label={t("notes", "cancel", "Cancel")}
                  onClick={() => setSelected(new Set())}><X className="h-3.5 w-3.5" aria-hidden /></button>
              </div>
            </th>
          ) : (<>
            <th className={head}>{t("notes", "column_title", "Title")}</th>
            {show("type") && <th className={head}>{t("notes", "note_type", "Note type")}</th>}
            {show("tags") && <th className={head}>{t("notes", "column_tags", "Tags")}</th>}
            {show("date") && <th className={head}>{t("notes", "column_date", "Date")}</th>}
            {show("status") && <th className={head}>{t("notes", "column_status", "Status")}</th>}
            <th className={head} />
          </>)}
        </tr>
      </thead>
      <tbody>
        {notes.map((note) => {
          const tags = tagNames(note.tags);
          return (
            <tr key={note.id} data-testid="note-row" data-note-id={note.id} onClick={() => actions.open(note.id)}
              className="group cursor-pointer hover:bg-[var(--theme-bg-hover)]">
              <td className={cell} onClick={stop}><input type="checkbox" aria-label={cleanTitle(note.title)} checked={selected.has(note.id)} onChange={() => toggle(note.id)} /></td>
              <td className={cn(cell, "max-w-56 truncate font-medium")}>{cleanTitle(note.title)}</td>
              {show("type") && <td className={cell}>
                <span className="rounded-full bg-[var(--theme-muted)] px-2 py-0.5">
                  {note.typeLabel || (note.noteType === "manual" ? t("notes", "tab_manual", "Manual") : t("notes", "meeting_type", "Meeting"))}
                </span>
              </td>}
              {show("tags") && <td className={cell}>
                {tags.length ? <span className="flex flex-wrap gap-1">{tags.map((tag) => <span key={tag} className={cn("rounded-full px-2 py-0.5", TAG_CHIP_CLASSES[tagChipIndex(tag)])}>{tag}</span>)}</span> : "—"}
              </td>}
              {show("date") && <td className={cn(cell, "whitespace-nowrap")}>
                {shortDate(note.createdAt, language)}{note.duration ? ` · ${timeRange(note.createdAt, note.duration, language)}` : ""}
              </td>}
              {show("status") && <td className={cell}>{note.noteType === "automatic" && <NoteStatusBadge status={note.status} />}</td>}
              <td className={cell} onClick={stop}>
                <div className="flex justify-end gap-0.5 opacity-0 group-hover:opacity-100 focus-within:opacity-100">
                  <button type="button" className={icon} aria-pressed={note.favorite} title={note.favorite ? t("notes", "unfavorite", "Remove from favourites") : t("notes", "favorite", "Add to favourites")}
                    aria-label={note.favorite ? t("notes", "unfavorite", "Remove from favourites") : t("notes", "favorite", "Add to favourites")}
                    onClick={() => actions.toggleFavorite(note)}><Star className={cn("h-3.5 w-3.5", note.favorite && "fill-current text-amber-500")} aria-hidden /></button>
                  <button type="button" className={icon} title={note.archived ? t("notes", "unarchive", "Unarchive") : t("notes", "archive", "Archive")}
                    aria-label={note.archived ? t("notes", "unarchive", "Unarchive") : t("notes", "archive", "Archive")}
                    onClick={() => actions.toggleArchive(note)}>{note.archived ? <ArchiveRestore className="h-3.5 w-3.5" aria-hidden /> : <Archive className="h-3.5 w-3.5" aria-hidden />}</button>
                  <button type="button" className={icon} title={t("notes", "detach_tooltip", "Open in its own window")} aria-label={t("notes", "detach_tooltip", "Open in its own window")}
                    onClick={() => actions.detach(note)}><ExternalLink className="h-3.5 w-3.5" aria-hidden /></button>
                  <button type="button" className={icon} title={t("notes", "delete", "Delete")} aria-label={t("notes", "delete", "Delete")}
                    onClick={() => actions.requestDelete([note.id])}><Trash2 className="h-3.5 w-3.5 text-[var(--theme-error)]" aria-hidden /></button>
                </div>
              </td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}
