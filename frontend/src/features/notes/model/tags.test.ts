import { describe, expect, it } from "vitest";
import { NOTE_COLORS, noteColor, TAG_PALETTE, tagChipIndex, tagPaletteColor } from "./colors";
import { joinTags, retagForLabel, searchTagList, tagNameProblem, toTags, type NoteTag } from "./tags";

const tag = (name: string, count: number): NoteTag => ({ id: name, name, color: "#000", count, createdAt: 0, lastUsed: 0 });

describe("tag rules", () => {
  it.each([
    ["work", null], ["  ", "empty"], ["a,b", "comma"], [" x , ", "comma"],
  ])("%j: %s", (name, problem) => expect(tagNameProblem(name)).toBe(problem));

  it("an empty list is stored as an empty text, which clears the note's tags", () => {
    expect([joinTags([]), joinTags(["a", "b"])]).toEqual(["", "a,b"]);
  });

  it.each([
    ["a label already among the tags stays once", ["interview"], "", "Interview", ["interview"]],
    ["a new label replaces the previous one", ["interview", "x"], "Interview", "Call", ["x", "Call"]],
    ["a reset removes the label's tag", ["Call"], "Call", "", []],
  ])("%s", (_, tags, previous, next, expected) => expect(retagForLabel(tags, previous, next)).toEqual(expected));

  it("search puts names that start with the text first, then the most used", () => {
    expect(searchTagList([tag("team", 1), tag("meeting", 9), tag("meet", 2)], "mee").map((t) => t.name)).toEqual(["meeting", "meet"]);
  });

  it("stored tags that are not tags are dropped", () => {
    expect(toTags([{ id: "t", name: "ok" }, { name: "no id" }, "text", null]).map((t) => t.name)).toEqual(["ok"]);
    expect(toTags({ not: "a list" })).toEqual([]);
  });
});

describe("colours", () => {
  it.each([
    // A one-letter name hashes to its code, 97.
    ["a", TAG_PALETTE[7]],
    ["ab", TAG_PALETTE[(97 * 31 + 98) % 10]],
  ])("tag %j takes %s from the palette", (name, color) => expect(tagPaletteColor(name)).toBe(color));

  it("a long name wraps to a signed 32-bit hash rather than growing", () => {
    expect(TAG_PALETTE).toContain(tagPaletteColor("x".repeat(5000)));
  });

  it.each([
    ["a chosen colour", { id: "n", color: "rose" }, "rose"],
    ["an unknown colour is automatic", { id: "a", color: "pink" }, NOTE_COLORS[97 % 6]],
    ["no colour is automatic", { id: "a", color: null }, NOTE_COLORS[97 % 6]],
  ])("%s", (_, n, expected) => expect(noteColor(n)).toBe(expected));

  it("tag chips ignore case and surrounding space", () => {
    expect(tagChipIndex(" Work ")).toBe(tagChipIndex("work"));
    expect(tagChipIndex("a")).toBe(97 % 5);
  });
});
