import { dateLocale } from "./dates";
import type { Note } from "./note";

export type CalendarMode = "day" | "week" | "month";

export const FIRST_HOUR = 7;
export const END_HOUR = 21;
export const HOUR_PX = 48;
export const MONTH_CELL_ENTRIES = 8;
const MIN_ENTRY_MINUTES = 20;
const MIN_ENTRY_PX = 24;

export function startOfDay(d: Date): Date {
  return new Date(d.getFullYear(), d.getMonth(), d.getDate());
}

export function addDays(d: Date, days: number): Date {
  return new Date(d.getFullYear(), d.getMonth(), d.getDate() + days);
}

export function mondayOf(d: Date): Date {
  return addDays(startOfDay(d), -((d.getDay() + 6) % 7));
}

export function firstOfMonth(d: Date): Date {
  return new Date(d.getFullYear(), d.getMonth(), 1);
}

export function addMonths(d: Date, months: number): Date {
  return new Date(d.getFullYear(), d.getMonth() + months, 1);
}

/** The local calendar day of a time, as "yyyy-m-d". */
export function dayKey(ms: number | Date): string {
  const d = new Date(ms);
  return `${d.getFullYear()}-${d.getMonth() + 1}-${d.getDate()}`;
}

export function bucketByDay(notes: readonly Note[]): Map<string, Note[]> {
  const days = new Map<string, Note[]>();
  for (const note of notes) {
    const key = dayKey(note.createdAt);
    days.set(key, [...(days.get(key) ?? []), note]);
  }
  return days;
}

/**
 * The hours the grid shows for the notes of its days: 7h to 21h, widened to the first hour and past the
 * end of any note outside them, so that no note sits beyond the grid.
 */
export function hourSpan(notes: readonly Pick<Note, "createdAt" | "duration">[]): { first: number; end: number } {
  let first = FIRST_HOUR;
  let end = END_HOUR;
  for (const note of notes) {
    const start = new Date(note.createdAt);
    const startHours = start.getHours() + start.getMinutes() / 60;
    const minutes = Math.max(MIN_ENTRY_MINUTES, (note.duration ?? 0) / 60);
    first = Math.min(first, start.getHours());
    end = Math.max(end, Math.min(24, Math.ceil(startHours + minutes / 60)));
  }
  return { first, end };
}

/** Where an automatic note sits in the hour grid, in px from the top of the row of `firstHour`. */
export function entryBox(createdAt: number, durationSec: number | null, firstHour = FIRST_HOUR): { top: number; height: number } {
  const d = new Date(createdAt);
  const top = (((d.getHours() - firstHour) * 60 + d.getMinutes()) / 60) * HOUR_PX;
  const minutes = Math.max(MIN_ENTRY_MINUTES, (durationSec ?? 0) / 60);
  return { top, height: Math.max(MIN_ENTRY_PX, (minutes * HOUR_PX) / 60) };
}

/** The days of a month view in rows of seven, Monday first, null for the leading and trailing blanks. */
export function monthCells(first: Date): (Date | null)[] {
  const lead = (first.getDay() + 6) % 7;
  const days = new Date(first.getFullYear(), first.getMonth() + 1, 0).getDate();
  const cells: (Date | null)[] = Array.from({ length: lead }, () => null);
  for (let day = 1; day <= days; day++) cells.push(new Date(first.getFullYear(), first.getMonth(), day));
  while (cells.length % 7 !== 0) cells.push(null);
  return cells;
}

/** The shown time span [start, end) for the mode and its cursor. */
export function shownRange(mode: CalendarMode, cursor: Date): [number, number] {
  if (mode === "day") return [startOfDay(cursor).getTime(), addDays(cursor, 1).getTime()];
  if (mode === "week") return [cursor.getTime(), addDays(cursor, 7).getTime()];
  return [cursor.getTime(), addMonths(cursor, 1).getTime()];
}

/** The day to move to so that filtered results show: null when one is already in range or there are none. */
export function followTarget(notes: readonly Note[], mode: CalendarMode, cursor: Date): Date | null {
  if (notes.length === 0) return null;
  const [start, end] = shownRange(mode, cursor);
  if (notes.some((n) => n.createdAt >= start && n.createdAt < end)) return null;
  return new Date(notes[0]!.createdAt);
}

/** The cursor of each mode for a chosen day. */
export function cursorsFor(day: Date): Record<CalendarMode, Date> {
  return { day: startOfDay(day), week: mondayOf(day), month: firstOfMonth(day) };
}

export function calendarTitle(mode: CalendarMode, cursor: Date, language: string): string {
  const locale = dateLocale(language);
  if (mode === "day") return cursor.toLocaleDateString(locale, { weekday: "long", day: "numeric", month: "long" });
  if (mode === "month") return cursor.toLocaleDateString(locale, { month: "long", year: "numeric" });
  const last = addDays(cursor, 6);
  const sameMonth = last.getMonth() === cursor.getMonth();
  const first = cursor.toLocaleDateString(locale, sameMonth ? { day: "numeric" } : { day: "numeric", month: "short" });
  return `${first} – ${last.toLocaleDateString(locale, { day: "numeric", month: "short", year: "numeric" })}`;
}

export const isSameDay = (a: Date, b: Date) => dayKey(a) === dayKey(b);
