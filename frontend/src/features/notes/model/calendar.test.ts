import { describe, expect, it } from "vitest";
import { calendarTitle, cursorsFor, entryBox, followTarget, hourSpan, monthCells } from "./calendar";
import { toNote, type Note } from "./note";

// Local days and hours depend on the zone: these cases are written for Paris, set before any date is made.
process.env.TZ = "Europe/Paris";

const at = (y: number, m: number, d: number, h = 12, min = 0) => new Date(y, m - 1, d, h, min).getTime();
const note = (id: string, createdAt: number): Note => ({ ...toNote({ id })!, createdAt });

describe("the hour grid", () => {
  it.each([
    ["10 min at 06:30 sits 24 px above the grid", at(2026, 3, 2, 6, 30), 600, { top: -24, height: 24 }],
    ["45 min at 09:15", at(2026, 3, 2, 9, 15), 2700, { top: 108, height: 36 }],
    ["no duration is 20 minutes tall", at(2026, 3, 2, 7, 0), null, { top: 0, height: 24 }],
    ["two hours at 14:00", at(2026, 3, 2, 14, 0), 7200, { top: 336, height: 96 }],
  ])("%s", (_, createdAt, duration, box) => expect(entryBox(createdAt, duration)).toEqual(box));
});

describe("the hours the grid shows", () => {
  const timed = (createdAt: number, duration: number | null) => ({ createdAt, duration });
  it.each([
    ["7h to 21h for notes inside them", [timed(at(2026, 3, 2, 9), 3600)], { first: 7, end: 21 }],
    ["from 6h for a note at 06:30", [timed(at(2026, 3, 2, 6, 30), 600)], { first: 6, end: 21 }],
    ["to 23h for 45 min at 22:00", [timed(at(2026, 3, 2, 22), 2700)], { first: 7, end: 23 }],
    ["to midnight at most", [timed(at(2026, 3, 2, 23, 30), 7200)], { first: 7, end: 24 }],
    ["from midnight", [timed(at(2026, 3, 2, 0, 10), null)], { first: 0, end: 21 }],
  ])("%s", (_, notes, span) => expect(hourSpan(notes)).toEqual(span));

  it("a note at 06:30 sits at the top of a grid widened to 6h", () =>
    expect(entryBox(at(2026, 3, 2, 6, 30), 600, 6)).toEqual({ top: 24, height: 24 }));
});

describe("the month grid", () => {
  it.each([
    // March 2026 starts on a Sunday: six blanks, 31 days, five trailing blanks.
    [new Date(2026, 2, 1), 6, 31, 42],
    // June 2026 starts on a Monday: no leading blank.
    [new Date(2026, 5, 1), 0, 30, 35],
    // February 2027: 28 days from a Monday, exactly four rows.
    [new Date(2027, 1, 1), 0, 28, 28],
  ])("%s", (first, lead, days, cells) => {
    const grid = monthCells(first);
    expect(grid.length).toBe(cells);
    expect(grid.findIndex((c) => c !== null)).toBe(lead);
    expect(grid.filter((c) => c !== null).length).toBe(days);
  });
});

describe("following the results", () => {
  const march = [note("m1", at(2026, 3, 10)), note("m2", at(2026, 3, 20))];
  const thisWeek = cursorsFor(new Date(2026, 11, 16));

  it("a search that matches only last March moves the view to the first match", () => {
    expect(followTarget(march, "week", thisWeek.week)?.getTime()).toBe(at(2026, 3, 10));
  });

  it.each([
    ["a result in the shown month keeps the view", march, "month", cursorsFor(new Date(2026, 2, 31)).month],
    ["no results keep the view", [], "week", thisWeek.week],
  ] as const)("%s", (_, notes, mode, cursor) => expect(followTarget(notes, mode, cursor)).toBeNull());

  it("weeks start on Monday", () => {
    expect(cursorsFor(new Date(2026, 11, 20)).week).toEqual(new Date(2026, 11, 14));
  });
});

describe("headers", () => {
  it.each([
    ["fr", "week", new Date(2026, 11, 14), "14 – 20 déc. 2026"],
    ["fr", "week", new Date(2026, 11, 28), "28 déc. – 3 janv. 2027"],
    ["en", "week", new Date(2026, 11, 14), "14 – Dec 20, 2026"],
    ["fr", "month", new Date(2026, 11, 1), "décembre 2026"],
    ["en", "month", new Date(2026, 11, 1), "December 2026"],
    ["fr", "day", new Date(2026, 11, 16), "mercredi 16 décembre"],
  ] as const)("%s %s %s", (language, mode, cursor, title) => expect(calendarTitle(mode, cursor, language)).toBe(title));
});
