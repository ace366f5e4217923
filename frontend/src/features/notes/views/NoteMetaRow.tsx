import { CalendarDays, Clock, Tag, Trash2 } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "../../../i18n/useTranslation";
import { beyondRetention, shortDate, timeRange } from "../model/dates";
import { searchTagList, type NoteTag } from "../model/tags";
import { Popover } from "../../../components/common/Popover";
import { NoteColorPicker } from "./NoteColorPicker";
import { NoteStatusBadge } from "./NoteStatusBadge";

type Props = {
  automatic: boolean;
  status: string;
  typeLabel: string;
  defaultType: string;
  createdAt: number;
  duration: number;
  /** Days the clean-up keeps notes for; 0 keeps them all. */
  retentionDays: number;
  color: string | null;
  knownTags: NoteTag[];
  onTypeLabel: (label: string) => void;
  onCreatedAt: (ms: number) => void;
  onDuration: (seconds: number) => void;
  onColor: (color: string) => void;
  onDelete: () => void;
};

const pad = (n: number) => String(n).padStart(2, "0");
const dateValue = (d: Date) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
const timeValue = (d: Date) => `${pad(d.getHours())}:${pad(d.getMinutes())}`;

/** The day of `iso` ("yyyy-mm-dd") at the time of day of `ms`. */
export function withDate(ms: number, iso: string): number {
  const [y, m, d] = iso.split("-").map(Number);
  const at = new Date(ms);
  if (!y || !m || !d) return ms;
  at.setFullYear(y, m - 1, d);
  return at.getTime();
}

/** `ms` at the hours and minutes of `hhmm`, seconds and milliseconds 0. */
export function withTime(ms: number, hhmm: string): number {
  const [h, min] = hhmm.split(":").map(Number);
  if (h === undefined || min === undefined || Number.isNaN(h) || Number.isNaN(min)) return ms;
  const at = new Date(ms);
  at.setHours(h, min, 0, 0);
  return at.getTime();
}

/** Minutes typed into the duration field, as stored seconds: negatives and non-numbers count as 0. */
export function durationFromMinutes(text: string): number {
  const minutes = Number.parseFloat(text);
  return Number.isFinite(minutes) ? Math.round(Math.max(0, minutes) * 60) : 0;
}

function TypeLabelEditor({ typeLabel, defaultType, knownTags, commit }: { typeLabel: string; defaultType: string; knownTags: NoteTag[]; commit: (l: string) => void }) {
  const { t } = useTranslation();
  const [text, setText] = useState(typeLabel);
  const suggestions = searchTagList(knownTags, text).slice(0, 5);
  return (
    <div className="flex w-56 flex-col gap-1 p-1">
      <input data-testid="type-label-input" autoFocus value={text} placeholder={defaultType} onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => e.key === "Enter" && commit(text)} onBlur={() => commit(text)}
        className="rounded-md bg-[var(--theme-muted)] px-2 py-1 outline-none" />
      {suggestions.map((tag) => (
        <button key={tag.id} type="button" onMouseDown={(e) => e.preventDefault()} onClick={() => commit(tag.name)}
          className="rounded-md px-2 py-1 text-left hover:bg-[var(--theme-bg-hover)]">{tag.name}</button>
      ))}
      {typeLabel && <button type="button" onMouseDown={(e) => e.preventDefault()} onClick={() => commit("")}
        className="rounded-md px-2 py-1 text-left text-[var(--theme-text-muted)] hover:bg-[var(--theme-bg-hover)]">{t("notes", "reset_to_default", "Reset to default")}</button>}
    </div>
  );
}

/** A date old enough for the clean-up to delete the note waits for the user's word before it is kept. */
function DateEditor({ createdAt, retentionDays, onCreatedAt }: { createdAt: number; retentionDays: number; onCreatedAt: (ms: number) => void }) {
  const { t } = useTranslation();
  const [held, setHeld] = useState<number | null>(null);
  const choose = (ms: number) => (beyondRetention(ms, retentionDays, Date.now()) ? setHeld(ms) : (setHeld(null), onCreatedAt(ms)));
  const button = "rounded-full px-2.5 py-1 font-medium hover:bg-[var(--theme-bg-hover)]";
  return (
    <div className="flex w-64 flex-col gap-2 p-1">
      <input type="date" aria-label={t("notes", "date", "Date")} className="rounded-md bg-[var(--theme-muted)] px-2 py-1" value={dateValue(new Date(held ?? createdAt))}
        onChange={(e) => e.target.value && choose(withDate(createdAt, e.target.value))} />
      {held !== null && (
        <div role="alert" data-testid="backdate-warning" className="flex flex-col gap-1.5 rounded-md border border-[var(--theme-error)] p-2 text-[var(--theme-text)]">
          <span>{t("notes", "backdate_warning", "Notes older than {days} days are deleted at the next clean-up: this note would be deleted.").replace("{days}", String(retentionDays))}</span>
          <span className="flex justify-end gap-1">
            <button type="button" className={button} onClick={() => setHeld(null)}>{t("notes", "cancel", "Cancel")}</button>
            <button type="button" data-testid="backdate-confirm" className={`${button} text-[var(--theme-error)]`} onClick={() => (onCreatedAt(held), setHeld(null))}>
              {t("notes", "backdate_confirm", "Use this date anyway")}</button>
          </span>
        </div>
      )}
    </div>
  );
}

export function NoteMetaRow(p: Props) {
  const { t, language } = useTranslation();
  const at = new Date(p.createdAt);
  const badge = "!rounded-full !bg-[var(--theme-muted)] !px-2.5";
  return (
    <div data-testid="note-meta" className="flex flex-wrap items-center gap-1.5 px-4 py-2">
      {p.automatic && <NoteStatusBadge status={p.status} />}
      <Popover align="left" testId="type-label" buttonClassName={badge} label={<><Tag className="h-3 w-3" aria-hidden />{p.typeLabel || p.defaultType}</>}>
        {(close) => <TypeLabelEditor typeLabel={p.typeLabel} defaultType={p.defaultType} knownTags={p.knownTags} commit={(l) => (p.onTypeLabel(l), close())} />}
      </Popover>
      <Popover align="left" testId="note-date" buttonClassName={badge} label={<><CalendarDays className="h-3 w-3" aria-hidden />{shortDate(p.createdAt, language)}</>}>
        {() => <DateEditor createdAt={p.createdAt} retentionDays={p.retentionDays} onCreatedAt={p.onCreatedAt} />}
      </Popover>
      <Popover align="left" testId="note-time" buttonClassName={badge}
        label={<><Clock className="h-3 w-3" aria-hidden />{p.duration ? timeRange(p.createdAt, p.duration, language) : t("notes", "add_time", "Add time")}</>}>
        {() => (
          <div className="flex flex-col gap-2 p-1">
            <label className="flex items-center justify-between gap-2">{t("notes", "start_time", "Start")}
              <input type="time" className="rounded-md bg-[var(--theme-muted)] px-2 py-1" value={timeValue(at)} onChange={(e) => p.onCreatedAt(withTime(p.createdAt, e.target.value))} />
            </label>
            <label className="flex items-center justify-between gap-2">{t("notes", "duration_minutes", "Duration (min)")}
              <input data-testid="duration-input" type="number" min={0} className="w-20 rounded-md bg-[var(--theme-muted)] px-2 py-1" defaultValue={Math.round(p.duration / 60)}
                onChange={(e) => p.onDuration(durationFromMinutes(e.target.value))} />
            </label>
          </div>
        )}
      </Popover>
      <NoteColorPicker color={p.color} onChange={p.onColor} />
      <button type="button" data-testid="detail-delete" title={t("notes", "delete", "Delete")} aria-label={t("notes", "delete", "Delete")} onClick={p.onDelete}
        className="no-drag rounded-full p-1.5 text-[var(--theme-error)] hover:bg-[var(--theme-bg-hover)]"><Trash2 className="h-3.5 w-3.5" aria-hidden /></button>
    </div>
  );
}
