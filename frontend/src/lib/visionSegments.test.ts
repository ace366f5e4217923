import { describe, expect, it } from "vitest";
import { segmentVisionAnswer } from "./visionSegments";

describe("segmentVisionAnswer", () => {
  it.each([
    ["", [["text", ""]]],
    ["plain answer", [["text", "plain answer"]]],
    ["Look:\n>>>CODE\n  x = 1\n<<<CODE\nDone", [["text", "Look:\n"], ["code", "x = 1"], ["text", "\nDone"]]],
    [">>>CODE a <<<CODE>>>CODE b <<<CODE", [["code", "a"], ["code", "b"]]],
    ["Intro >>>CODE\nlet y", [["text", "Intro "], ["code-streaming", "let y"]]],
    ["Intro >>>CODE\n", [["text", "Intro "]]],
    ["A >>>CODE one <<<CODE B >>>CODE two", [["text", "A "], ["code", "one"], ["text", " B "], ["code-streaming", "two"]]],
  ])("%j", (answer, expected) => {
    expect(segmentVisionAnswer(answer).map((s) => [s.type, s.content])).toEqual(expected);
  });
});
