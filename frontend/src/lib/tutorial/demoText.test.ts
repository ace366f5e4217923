import { describe, expect, it } from "vitest";
import { answerSections, chipParts, codeTokens, visionBlocks } from "./demoText";

describe("demo texts", () => {
  it.each([
    ["Intro line\n- one\n* two\nThe end", { intro: ["Intro line"], bullets: ["one", "two"], conclusion: ["The end"] }],
    ["- one\nmiddle\n- two", { intro: [], bullets: ["one", "middle", "two"], conclusion: [] }],
    ["Just words.\nMore words.", { intro: [], bullets: [], conclusion: ["Just words.", "More words."] }],
    ["", { intro: [], bullets: [], conclusion: [] }],
  ])("the answer %j splits into its sections", (answer, expected) => {
    expect(answerSections(answer)).toEqual(expected);
  });

  it("gathers runs of code lines into one block", () => {
    expect(visionBlocks("Use two pointers.\nfunction f(s) {\n  return s;\n}\n\nDone.")).toEqual([
      { kind: "paragraph", text: "Use two pointers." },
      { kind: "code", lines: ["function f(s) {", "  return s;", "}"] },
      { kind: "paragraph", text: "Done." },
    ]);
  });

  it("colours keywords, strings, regular expressions and calls", () => {
    const kinds = codeTokens('  const s = clean(str.replace(/[^a-z]/g, ""));').filter((t) => t.kind !== "plain").map((t) => [t.kind, t.text]);
    expect(kinds).toEqual([["keyword", "const"], ["call", "clean"], ["call", "replace"], ["string", "/[^a-z]/g"], ["string", '""']]);
  });

  it("marks every verbatim term as a chip, the longest first", () => {
    expect(chipParts("Ask Sarah and the design team", ["Sarah", "design team", "design"])).toEqual([
      { text: "Ask ", chip: false }, { text: "Sarah", chip: true }, { text: " and the ", chip: false }, { text: "design team", chip: true },
    ]);
    expect(chipParts("no terms here", [])).toEqual([{ text: "no terms here", chip: false }]);
  });
});
