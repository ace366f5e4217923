import { AlertCircle, ChevronLeft, ChevronRight, Loader2, Star } from "lucide-react";
import { useMemo, useState, type CSSProperties } from "react";
import { useTranslation } from "../../../../i18n/useTranslation";
import {
  addDays, addMonths, bucketByDay, calendarTitle, cursorsFor, dayKey, entryBox, followTarget, hourSpan, HOUR_PX, isSameDay,
  MONTH_CELL_ENTRIES, monthCells, type CalendarMode,
} from "../../model/calendar";
import { NOTE_COLOR_STYLES, noteColor } from "../../model/colors";
import { clockTime } from "../../model/dates";
import { cleanTitle } from "../../model/filters";
import { tagNames, type Note } from "../../model/note";
import { cn } from "../../../../components/ui/cn";

type Props = { notes: Note[]; onOpenNote: (id: string) => void; hasActiveFilter: boolean };

const WEEKDAYS = ["monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"] as const;
const WEEKDAY_FALLBACK = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"];

function Chips({ note }: { note: Note }) {
  const { t } = useTranslation();
  const automatic = note.noteType === "automatic";
  return (
    <span className="flex flex-wrap items-center gap-1 text-[10px] opacity-80">
      <span>{automatic ? t("notes", "tab_automatic", "Automatique") : t("notes", "tab_manual", "Manuel")}</span>
      {automatic && !!note.duration && <span>{Math.max(1, Math.round(note.duration / 60))} min</span>}
      {note.favorite && <Star className="h-2.5 w-2.5 fill-current" aria-label={t("notes", "sidebar_favorites", "Favorites")} />}
      {note.status === "generating" && <Loader2 className="h-2.5 w-2.5 animate-spin" aria-hidden />}
      {note.status === "error" && <AlertCircle className="h-2.5 w-2.5" aria-hidden />}
      {tagNames(note.tags).map((tag) => <span key={tag}>#{tag}</span>)}
    </span>
  );
}

function Entry({ note, onOpen, style, timed, compact }: { note: Note; onOpen: (id: string) => void; style?: CSSProperties; timed?: boolean; compact?: boolean }) {
  const { language } = useTranslation();
  const colors = NOTE_COLOR_STYLES[noteColor(note)];
  return (
    <button type="button" data-testid="calendar-entry" data-note-id={note.id} onClick={() => onOpen(note.id)}
      className={cn("flex w-full flex-col justify-start overflow-hidden rounded-md px-1.5 py-0.5 text-left text-[11px]", timed && "absolute left-0.5 right-0.5")}
      style={{ background: colors.bg, color: colors.text, ...style }}>
      <span className="w-full truncate font-medium">
        {timed && <span className="mr-1 font-normal opacity-80">{clockTime(note.createdAt, language)}</span>}
        {cleanTitle(note.title)}
      </span>
      {!compact && <Chips note={note} />}
    </button>
  );
}

/** The notes by day: a day, a week from its Monday, or a month; filtered results pull the view to them. */
export default function NotesCalendar({ notes, onOpenNote, hasActiveFilter }: Props) {
  const { t, language } = useTranslation();
  const [mode, setMode] = useState<CalendarMode>("week");
  const [cursors, setCursors] = useState(() => cursorsFor(new Date()));
  const [expanded, setExpanded] = useState<Set<string>>(new Set());
  const [followed, setFollowed] = useState<{ notes: Note[]; mode: CalendarMode } | null>(null);
  const days = useMemo(() => bucketByDay(notes), [notes]);
  const today = new Date();

  // Each new list or mode with an active search or tag gets one check that its results are in view.
  if (hasActiveFilter && notes.length > 0 && (followed?.notes !== notes || followed.mode !== mode)) {
    setFollowed({ notes, mode });
    const target = followTarget(notes, mode, cursors[mode]);
    if (target) setCursors(cursorsFor(target));
  }

  const cursor = cursors[mode];
  const step = (sign: 1 | -1) => setCursors((c) => ({ ...c,
    [mode]: mode === "day" ? addDays(c.day, sign) : mode === "week" ? addDays(c.week, 7 * sign) : addMonths(c.month, sign) }));
  const prevLabel = t("notes", `calendar_previous_${mode}`, "Previous");
  const nextLabel = t("notes", `calendar_next_${mode}`, "Next");
  const modeButton = (m: CalendarMode, key: string, fallback: string) => (
    <button key={m} type="button" aria-pressed={mode === m} data-testid={`calendar-mode-${m}`} onClick={() => setMode(m)}
      className={cn("rounded-full px-2.5 py-1", mode === m ? "bg-[var(--button-pill-active-bg)] text-[var(--button-pill-active-fg)]" : "hover:bg-[var(--theme-bg-hover)]")}>{t("notes", key, fallback)}</button>
  );
  const columns = mode === "day" ? [cursors.day] : Array.from({ length: 7 }, (_, i) => addDays(cursors.week, i));
  const span = hourSpan(columns.flatMap((day) => (days.get(dayKey(day)) ?? []).filter((n) => n.noteType === "automatic")));
  const hours = Array.from({ length: span.end - span.first }, (_, i) => span.first + i);

  return (
    <div data-testid="notes-calendar" data-mode={mode} className="flex flex-col gap-2 text-xs text-[var(--theme-text)]">
      <div className="flex items-center gap-1">
        <button type="button" aria-label={prevLabel} title={prevLabel} onClick={() => step(-1)} className="rounded-full p-1 hover:bg-[var(--theme-bg-hover)]"><ChevronLeft className="h-4 w-4" aria-hidden /></button>
        <button type="button" aria-label={nextLabel} title={nextLabel} onClick={() => step(1)} className="rounded-full p-1 hover:bg-[var(--theme-bg-hover)]"><ChevronRight className="h-4 w-4" aria-hidden /></button>
        <button type="button" onClick={() => setCursors(cursorsFor(new Date()))} className="rounded-full px-2.5 py-1 hover:bg-[var(--theme-bg-hover)]">{t("notes", "calendar_today", "Today")}</button>
        <h3 data-testid="calendar-title" className="flex-1 truncate px-2 text-sm font-semibold first-letter:uppercase">{calendarTitle(mode, cursor, language)}</h3>
        {modeButton("day", "calendar_day", "Day")}
        {modeButton("week", "calendar_week", "Week")}
        {modeButton("month", "calendar_month", "Month")}
      </div>
      {mode === "month" ? (
        <div className="grid grid-cols-7 gap-px overflow-hidden rounded-xl border border-[var(--theme-border)] bg-[var(--theme-border)]">
          {WEEKDAYS.map((d, i) => <div key={d} className="bg-[var(--theme-card)] px-2 py-1 text-center font-medium">{t("notes", `calendar_${d}`, WEEKDAY_FALLBACK[i])}</div>)}
          {monthCells(cursors.month).map((day, i) => {
            if (!day) return <div key={`blank${i}`} className="min-h-[120px] bg-[var(--theme-card)] opacity-50" />;
            const key = dayKey(day);
            const entries = days.get(key) ?? [];
            const open = expanded.has(key);
            const shown = open ? entries : entries.slice(0, MONTH_CELL_ENTRIES);
            return (
              <div key={key} data-testid="calendar-day" data-day={key} className={cn("flex min-h-[120px] flex-col gap-0.5 bg-[var(--theme-card)] p-1", isSameDay(day, today) && "outline outline-2 -outline-offset-2 outline-[var(--theme-primary)]")}>
                <span className="px-1 text-[11px] font-medium">{day.getDate()}</span>
                {shown.map((n) => <Entry key={n.id} note={n} onOpen={onOpenNote} />)}
                {entries.length > MONTH_CELL_ENTRIES && (
                  <button type="button" data-testid="calendar-more" onClick={() => setExpanded((s) => {
                    const next = new Set(s);
                    if (!next.delete(key)) next.add(key);
                    return next;
                  })} className="rounded px-1 text-left text-[11px] text-[var(--theme-text-muted)] hover:bg-[var(--theme-bg-hover)]">
                    {open ? t("notes", "calendar_show_less", "Réduire") : `+${entries.length - MONTH_CELL_ENTRIES}`}
                  </button>
                )}
              </div>
            );
          })}
        </div>
      ) : (
        <div className="overflow-hidden rounded-xl border border-[var(--theme-border)]">
          <div className="flex border-b border-[var(--theme-border)]">
            <div className="w-10 shrink-0" />
            {columns.map((day) => {
              const weekday = (day.getDay() + 6) % 7;
              return (
                <div key={dayKey(day)} className={cn("flex h-8 min-w-0 flex-1 items-center justify-center gap-1 font-medium", isSameDay(day, today) && "text-[var(--theme-primary)]")}>
                  {t("notes", `calendar_${WEEKDAYS[weekday]}`, WEEKDAY_FALLBACK[weekday])} {day.getDate()}
                </div>
              );
            })}
          </div>
          {/* Manual notes have no hour: they sit in one band above the grid, so every column's hours line up. */}
          {columns.some((day) => (days.get(dayKey(day)) ?? []).some((n) => n.noteType !== "automatic")) && (
            <div className="flex border-b border-[var(--theme-border)]">
              <div className="w-10 shrink-0" />
              {columns.map((day) => (
                <div key={dayKey(day)} className="flex min-w-0 flex-1 flex-col gap-0.5 p-0.5">
                  {(days.get(dayKey(day)) ?? []).filter((n) => n.noteType !== "automatic").map((n) => <Entry key={n.id} note={n} onOpen={onOpenNote} />)}
                </div>
              ))}
            </div>
          )}
          <div className="flex" data-testid="calendar-hours" data-first-hour={span.first} data-end-hour={span.end}>
            <div className="w-10 shrink-0 border-r border-[var(--theme-border)]">
              {hours.map((h) => <div key={h} className="pr-1 text-right text-[10px] text-[var(--theme-text-muted)]" style={{ height: HOUR_PX }}>{h}h</div>)}
            </div>
            {columns.map((day) => (
              <div key={dayKey(day)} data-testid="calendar-column" data-day={dayKey(day)} className="relative min-w-0 flex-1 border-r border-[var(--theme-border)] last:border-r-0"
                style={{ height: hours.length * HOUR_PX }}>
                {hours.map((h, i) => <div key={h} className="absolute inset-x-0 border-t border-[var(--theme-border)]/60" style={{ top: i * HOUR_PX }} />)}
                {(days.get(dayKey(day)) ?? []).filter((n) => n.noteType === "automatic").map((n) => {
                  const box = entryBox(n.createdAt, n.duration, span.first);
                  return <Entry key={n.id} note={n} onOpen={onOpenNote} timed compact={box.height < 40} style={{ top: box.top, height: box.height }} />;
                })}
              </div>
            ))}
          </div>
        </div>
      )}
    </div>
  );
}
