import { Archive, ArchiveRestore, ExternalLink, Loader2, MoreHorizontal, Star, Trash2 } from "lucide-react";
import type { MouseEvent } from "react";
import { useTranslation } from "../../../../i18n/useTranslation";
import { NOTE_COLOR_STYLES, noteColor } from "../../model/colors";
import { shortDate, timeRange } from "../../model/dates";
import { cleanTitle } from "../../model/filters";
import { tagNames, type Note } from "../../model/note";
import { escapeText } from "../../model/noteExport";
import { MenuItem, Popover } from "../../../../components/common/Popover";
import { cn } from "../../../../components/ui/cn";
import type { NoteActions } from "../noteActions";
import { NoteColorPicker } from "../NoteColorPicker";
import { NotePreview } from "../NotePreview";
import { NoteStatusBadge } from "../NoteStatusBadge";

const stop = (e: MouseEvent) => e.stopPropagation();

export function NoteCard({ note, actions }: { note: Note; actions: NoteActions }) {
  const { t, language } = useTranslation();
  const colors = NOTE_COLOR_STYLES[noteColor(note)];
  const generating = note.noteType === "automatic" && note.status === "generating";
  const preview = note.content || (note.transcript ? `<p>${escapeText(note.transcript)}</p>` : "");
  const tags = tagNames(note.tags);
  const favorite = note.favorite ? t("notes", "unfavorite", "Remove from favourites") : t("notes", "favorite", "Add to favourites");
  const iconButton = "no-drag rounded-full p-1 hover:bg-black/10";
  return (
    <article data-testid="note-card" data-note-id={note.id} onClick={() => actions.open(note.id)}
      className="group flex h-[250px] cursor-pointer flex-col gap-2 overflow-hidden rounded-2xl p-3 shadow-sm transition hover:shadow-md"
      style={{ background: colors.bg, color: colors.text }}>
      <div className="flex items-start gap-2">
        <h3 className="line-clamp-2 flex-1 text-sm font-semibold">{cleanTitle(note.title)}</h3>
        <button type="button" title={favorite} aria-label={favorite} aria-pressed={note.favorite} onClick={(e) => (stop(e), actions.toggleFavorite(note))}
          className={cn(iconButton, !note.favorite && "opacity-0 group-hover:opacity-100 focus:opacity-100")}>
          <Star className={cn("h-4 w-4", note.favorite && "fill-current")} aria-hidden />
        </button>
      </div>
      <div className="flex flex-wrap items-center gap-1 text-[11px]">
        <span className="rounded-full bg-black/10 px-2 py-0.5">{shortDate(note.createdAt, language)}</span>
        {!!note.duration && <span className="rounded-full bg-black/10 px-2 py-0.5">{timeRange(note.createdAt, note.duration, language)}</span>}
        {note.noteType === "automatic" && <NoteStatusBadge status={note.status} />}
      </div>
      <div className="min-h-0 flex-1 overflow-hidden [mask-image:linear-gradient(to_bottom,black_70%,transparent)]">
        {generating ? (
          <div className="flex flex-col gap-2 text-xs">
            <span className="flex items-center gap-1.5"><Loader2 className="h-3.5 w-3.5 animate-spin" aria-hidden />{t("notes", "generating_note", "Generating your note...")}</span>
            {[90, 75, 60].map((w) => <span key={w} className="h-2 animate-pulse rounded bg-black/10" style={{ width: `${w}%` }} />)}
          </div>
        ) : preview ? <NotePreview html={preview} /> : <p className="text-xs opacity-70">{t("notes", "no_preview", "No preview available")}</p>}
      </div>
      <footer className="flex h-6 items-center gap-1 text-[11px]">
        {note.noteType === "manual" && tags.slice(0, 2).map((tag) => <span key={tag} className="rounded-full bg-black/10 px-2 py-0.5">#{tag}</span>)}
        {note.noteType === "manual" && tags.length > 2 && <span>+{tags.length - 2}</span>}
        <span className="flex-1" />
        <div className="flex items-center gap-0.5 opacity-0 transition group-hover:opacity-100 focus-within:opacity-100" onClick={stop}>
          <NoteColorPicker color={note.color} onChange={(c) => actions.setColor(note, c)} buttonClassName="!p-1 !text-inherit" />
          <button type="button" className={iconButton} title={t("notes", "detach_tooltip", "Open in its own window")} aria-label={t("notes", "detach_tooltip", "Open in its own window")}
            onClick={() => actions.detach(note)}><ExternalLink className="h-3.5 w-3.5" aria-hidden /></button>
          <Popover title={t("notes", "more_actions", "More actions")} testId="card-menu" buttonClassName="!p-1 !text-inherit" label={<MoreHorizontal className="h-3.5 w-3.5" aria-hidden />}>
            {(close) => (<>
              <MenuItem onClick={() => (close(), actions.toggleArchive(note))}>
                {note.archived ? <ArchiveRestore className="h-3.5 w-3.5" aria-hidden /> : <Archive className="h-3.5 w-3.5" aria-hidden />}
                {note.archived ? t("notes", "unarchive", "Unarchive") : t("notes", "archive", "Archive")}
              </MenuItem>
              <MenuItem testId="card-delete" onClick={() => (close(), actions.requestDelete([note.id]))}>
                <Trash2 className="h-3.5 w-3.5 text-[var(--theme-error)]" aria-hidden />{t("notes", "delete", "Delete")}
              </MenuItem>
            </>)}
          </Popover>
        </div>
      </footer>
    </article>
  );
}
