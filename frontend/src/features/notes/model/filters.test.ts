import { describe, expect, it } from "vitest";
import { cleanTitle, DEFAULT_FILTERS, derivedSelection, filterNotes, filtersForSelection, type NotesFilters } from "./filters";
import { toNote, type Note } from "./note";
import { pageButtons, pageCount } from "./paging";

const note = (id: string, fields: Partial<Note>): Note => ({ ...toNote({ id })!, ...fields });

const NOTES = [
  note("a", { title: "Work plan", noteType: "manual", tags: "work, home", createdAt: 3, updatedAt: 0 }),
  note("b", { title: "Workshop", noteType: "manual", tags: "workshop", createdAt: 2, updatedAt: 9 }),
  note("c", { title: "Call", noteType: "automatic", transcript: "we spoke of budgets", createdAt: 1, updatedAt: 5, status: "generating" }),
  note("d", { title: "Old", noteType: "automatic", favorite: true, archived: true, createdAt: 4, updatedAt: 4 }),
  note("e", { title: "Fav", noteType: "manual", favorite: true, createdAt: 5, updatedAt: 1 }),
];
const ids = (f: Partial<NotesFilters>) => filterNotes(NOTES, { ...DEFAULT_FILTERS, tab: "all", ...f }).map((n) => n.id);

describe("filterNotes", () => {
  it.each<[string, Partial<NotesFilters>, string[]]>([
    ["automatic only", { tab: "auto" }, ["c"]],
    ["manual only, newest first", { tab: "manual" }, ["e", "a", "b"]],
    ["tag Work: trimmed, any case, no prefix match", { tag: "Work" }, ["a"]],
    ["search reaches the transcript", { q: "BUDGET" }, ["c"]],
    ["search reaches the tags", { q: "home" }, ["a"]],
    ["status", { status: "generating" }, ["c"]],
    ["favourites never show an archived one", { view: "favorites" }, ["e"]],
    ["archived shows favourites too", { view: "archived" }, ["d"]],
    ["title ascending", { sortBy: "title", order: "asc" }, ["c", "e", "a", "b"]],
    ["modified falls back to the creation time", { sortBy: "modified" }, ["b", "c", "a", "e"]],
  ])("%s", (_, f, expected) => {
    expect(ids(f)).toEqual(expected);
  });
});

describe("the rail's selection", () => {
  it.each([
    ["auto", { tab: "auto", view: "all" }, "auto"],
    ["manual", { tab: "manual", view: "all" }, "manual"],
    ["favorites", { tab: "all", view: "favorites" }, "favorites"],
    ["archived", { tab: "all", view: "archived" }, "archived"],
    ["all", { tab: "all", view: "all" }, "all"],
    ["calendar", { tab: "all", view: "all" }, "all"],
  ] as const)("%s sets the filters and is read back", (selection, expected, readBack) => {
    const f = filtersForSelection({ ...DEFAULT_FILTERS, q: "kept", view: "archived" }, selection);
    expect({ tab: f.tab, view: f.view, q: f.q }).toEqual({ ...expected, q: "kept" });
    expect(derivedSelection(f, false)).toBe(readBack);
    expect(derivedSelection(f, true)).toBe("calendar");
  });
});

describe("titles and pages", () => {
  it.each([
    ["Team sync (Dec 14)", "Team sync"],
    ["Weekly review (notes) (team)", "Weekly review"],
    ["(only)", ""],
    ["No groups", "No groups"],
  ])("%s shows as %j", (title, shown) => expect(cleanTitle(title)).toBe(shown));

  it.each([
    [10, 1], [11, 2], [0, 1],
  ])("%i notes make %i pages", (count, pages) => expect(pageCount(count)).toBe(pages));

  it.each<[number, number, (number | "…")[]]>([
    [10, 20, [1, "…", 9, 10, 11, "…", 20]],
    [1, 20, [1, 2, "…", 20]],
    [2, 8, [1, 2, 3, "…", 8]],
    [4, 7, [1, 2, 3, 4, 5, 6, 7]],
  ])("page %i of %i", (current, pages, buttons) => expect(pageButtons(current, pages)).toEqual(buttons));
});
