import { describe, expect, it } from "vitest";
import { calendarTitle } from "./calendar";
import { beyondRetention, shortDate } from "./dates";
import { exportDate } from "./noteExport";

describe("note dates follow the grid's Gregorian calendar in every language", () => {
  const march14 = new Date(2025, 2, 14, 9, 5);
  it.each([
    ["en", "March 2025", "Mar 14"],
    ["fr", "mars 2025", "14 mars"],
    ["de", "März 2025", "14. März"],
    ["ja", "2025年3月", "3月14日"],
    ["hi", "मार्च 2025", "14 मार्च"],
    ["fa", "مارس ۲۰۲۵", "۱۴ مارس"],
  ])("%s: the month title and the short date", (language, title, short) => {
    expect(calendarTitle("month", new Date(2025, 2, 1), language)).toBe(title);
    expect(shortDate(march14.getTime(), language)).toBe(short);
  });

  it("exports carry the Gregorian date too", () => expect(exportDate(march14.getTime(), "fa")).toBe("۲۰۲۵/۰۳/۱۴"));
});

describe("the retention", () => {
  const now = Date.UTC(2026, 0, 31);
  const days = (n: number) => n * 86_400_000;
  it.each([
    ["31 days old, 30 kept", now - days(31), 30, true],
    ["exactly at the cut-off", now - days(30), 30, false],
    ["today", now, 30, false],
    ["any age when notes are kept for ever", now - days(4000), 0, false],
  ])("%s", (_, ms, retention, deleted) => expect(beyondRetention(ms, retention, now)).toBe(deleted));
});
