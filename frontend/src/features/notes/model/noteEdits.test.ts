import { describe, expect, it } from "vitest";
import { toNote, type Note } from "./note";
import { changesSince, editsOf, mergeIncoming, type NoteEdits } from "./noteEdits";

const stored = toNote({ id: "n", title: "Plan", content: "<p>one</p>", tags: "work,home", typeLabel: "Call", createdAt: 1000, duration: 60 })!;
const generated = toNote({ id: "g", title: "Call", content: "<p>summary</p>", tags: "client", noteType: "automatic" })!;
const edited = (note: Note, change: Partial<NoteEdits>) => ({ ...editsOf(note), ...change });
const withFields = (note: Note, fields: Partial<Note>): Note => ({ ...note, ...fields });

describe("what a save sends", () => {
  it.each([
    ["nothing changed", stored, {}, true, null],
    ["a date change never resends the body", stored, { createdAt: 5000 }, true, { createdAt: 5000 }],
    ["an emptied title keeps the stored one", stored, { title: "  " }, true, null],
    ["the title is trimmed", stored, { title: " Plan B " }, true, { title: "Plan B" }],
    ["the body is sent cleaned", stored, { content: "<p onclick=\"x()\">two</p>" }, true, { content: "<p>two</p>" }],
    ["a manual note's emptied tags clear them", stored, { tags: [] }, true, { tags: "" }],
    ["an automatic note's emptied tags stay stored", generated, { tags: [] }, false, null],
    ["an emptied body never replaces a generated one", generated, { content: "" }, false, null],
    ["a manual note may be emptied", stored, { content: "" }, true, { content: "" }],
    ["label and tags together", stored, { typeLabel: "Interview", tags: ["work", "home", "Interview"] }, true, { typeLabel: "Interview", tags: "work,home,Interview" }],
  ])("%s", (_, note, change, manual, expected) => expect(changesSince(edited(note, change), note, manual)).toEqual(expected));
});

describe("another window's save", () => {
  const theirs = withFields(stored, { content: "<p>theirs</p>", updatedAt: 9 });
  it.each([
    ["no edit here: taken in", {}, { content: "<p>theirs</p>" }],
    ["an edit of another field here: both kept", { createdAt: 5000 }, { content: "<p>theirs</p>", createdAt: 5000 }],
    ["the same text here: nothing to choose", { content: "<p>theirs</p>" }, { content: "<p>theirs</p>" }],
  ])("%s", (_, mine, expected) => {
    const merged = mergeIncoming(edited(stored, mine), stored, theirs, "ask");
    expect(merged).toEqual({ edits: edited(stored, expected), base: theirs });
  });

  it("a different edit of the same field is a conflict, and keeping mine keeps the rest of theirs", () => {
    const mine = edited(stored, { content: "<p>mine</p>" });
    const both = withFields(theirs, { title: "Their title" });
    expect(mergeIncoming(mine, stored, both, "ask")).toEqual({ conflict: true });
    const kept = mergeIncoming(mine, stored, both, "mine");
    expect(kept).toEqual({ edits: edited(stored, { content: "<p>mine</p>", title: "Their title" }), base: both });
    if ("conflict" in kept) return;
    expect(changesSince(kept.edits, kept.base, true)).toEqual({ content: "<p>mine</p>" });
  });

  it("the echo of this view's own save in flight is no conflict, even after more typing", () => {
    const echo = withFields(stored, { content: "<p>sent</p>" });
    const merged = mergeIncoming(edited(stored, { content: "<p>sent and more</p>" }), stored, echo, "ask", { content: "<p>sent</p>" });
    expect(merged).toEqual({ edits: edited(stored, { content: "<p>sent and more</p>" }), base: echo });
  });
});
