import { describe, expect, it } from "vitest";
import { formatElapsed, groupTranscript, makeTranscriptEntry, transcriptText, type TranscriptEntry } from "./transcript";

const at = (timestamp: number, text: string, source = "user"): TranscriptEntry => ({ id: `${timestamp}`, text, source, timestamp });

describe("groupTranscript", () => {
  const finals = [at(0, "hello"), at(3500, "there"), at(7100, "next burst "), at(8000, " again")];
  it.each([
    ["system audio splits at pauses over 3.5 s", "system", [["hello there", 3500], ["next burst again", 8000]]],
    ["the microphone keeps one bubble", "mic", [["hello there next burst again", 8000]]],
    ["mix behaves like the microphone", "mix", [["hello there next burst again", 8000]]],
  ])("%s", (_name, source, expected) => {
    expect(groupTranscript(finals, source).map((b) => [b.text, b.timestamp])).toEqual(expected);
  });

  it("keeps one space between the lines of a bubble, whatever blank lines come between", () => {
    const lines = [at(0, " first "), at(1, "   "), at(2, ""), at(3, "second\tline "), at(4, " ")];
    expect(groupTranscript(lines, "mic").map((b) => b.text)).toEqual(["first second\tline"]);
    expect(groupTranscript([at(0, " alone ")], "mic").map((b) => b.text)).toEqual([" alone "]);
  });

  it("never merges across speakers and leaves its input untouched", () => {
    const input = [at(0, "a"), at(1, "b", "remote"), at(2, "c")];
    expect(groupTranscript(input, "mic").map((b) => b.text)).toEqual(["a", "b", "c"]);
    expect(input[0]?.text).toBe("a");
  });
});

describe("session texts", () => {
  it("writes one speaker line per entry for the note", () => {
    expect(transcriptText([at(0, "hi"), at(1, "yo", "remote")])).toBe("USER: hi\nREMOTE: yo");
  });
  it("ids are the arrival time and five base-36 characters", () => {
    expect(makeTranscriptEntry("x", 1234).id).toMatch(/^1234-[0-9a-z]{5}$/);
  });
  it.each([[0, "00:00"], [65, "01:05"], [99 * 60 + 59, "99:59"], [100 * 60 + 1, "100:01"], [-3, "00:00"]])("%d s shows %s", (s, text) => {
    expect(formatElapsed(s)).toBe(text);
  });
});
