import { describe, expect, it } from "vitest";
import { toNote } from "../../../lib/notes/note";
import { detachedChanges } from "./DetachedNoteWindow";

const generated = { ...toNote({ id: "n", title: "Call", content: "<p>summary</p>", noteType: "automatic" })! };
const manual = { ...toNote({ id: "m", title: "Plan", content: "<p>x</p>" })! };

describe("what a detached window saves", () => {
  it.each([
    ["nothing changed", generated, "Call", "<p>summary</p>", null],
    ["an emptied title keeps the stored one", generated, "  ", "<p>summary</p>", null],
    ["an emptied body never replaces a generated one", generated, "Call", "", null],
    ["a new title with an emptied generated body sends the title only", generated, "Call 2", "", { title: "Call 2" }],
    ["a manual note may be emptied", manual, "Plan", "", { title: "Plan", content: "" }],
    ["an edit", manual, "Plan", "<p>y</p>", { title: "Plan", content: "<p>y</p>" }],
  ])("%s", (_, stored, title, content, expected) => expect(detachedChanges(stored, title, content)).toEqual(expected));
});
