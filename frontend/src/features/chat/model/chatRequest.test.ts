import { describe, expect, it } from "vitest";
import { askRequest, listenSystemMessage, visionFollowUpRequest, VISION_ANALYSIS_INITIAL, VISION_ANALYSIS_INLINE, type ChatEntry } from "./chatRequest";

let n = 0;
const say = (from: ChatEntry["from"], content: string, extra: Partial<ChatEntry> = {}): ChatEntry =>
  ({ id: `m${n++}`, from, content, timestamp: new Date(0), ...extra });

describe("Ask's system message from the Listen context", () => {
  it.each([
    ["nothing stored, no transcript", null, [], null],
    ["blank fields only", { description: "  ", mode: "" }, [], null],
    ["every field", { description: "Job interview", mode: "interview", screenContext: "An IDE" }, ["Q: hi", "A: hello"],
      "Meeting/context description: Job interview\nListen mode: interview\nWhat's currently visible on the user's screen: An IDE\nRecent live transcript:\nQ: hi\nA: hello"],
    ["transcript only", null, ["one"], "Recent live transcript:\none"],
  ])("%s", (_, context, transcript, expected) => {
    expect(listenSystemMessage(context, transcript)).toBe(expected);
  });

  it("cuts a long transcript to exactly 4000 characters", () => {
    const text = listenSystemMessage({ description: "d" }, Array.from({ length: 500 }, (_, i) => `line ${i} of the transcript`));
    expect(text).toHaveLength(4000);
    expect(text!.startsWith("Meeting/context description: d\nRecent live transcript:\nline 0")).toBe(true);
  });
});

describe("request messages", () => {
  it("Ask sends the system message first and never an earlier error text", () => {
    const entries = [say("user", "first"), say("assistant", "Error sending the message.", { failed: true }), say("user", "again")];
    expect(askRequest(entries, "ctx")).toEqual([
      { role: "system", content: "ctx" }, { role: "user", content: "first" }, { role: "user", content: "again" },
    ]);
    expect(askRequest(entries, null)[0]).toEqual({ role: "user", content: "first" });
  });

  it("a Vision follow-up sends 3000 characters of the analysis and the last 6 turns, each cut to 1000", () => {
    const analysis = `  ${"a".repeat(10_000)}`;
    const history = [
      say("assistant", analysis, { id: VISION_ANALYSIS_INLINE }),
      say("assistant", "initial", { id: VISION_ANALYSIS_INITIAL }),
      ...Array.from({ length: 8 }, (_, i) => say(i % 2 ? "assistant" : "user", `${i}`.repeat(1500))),
      say("assistant", "Une erreur est survenue.", { failed: true }),
    ];
    const request = visionFollowUpRequest(analysis, history);
    expect(request[0]).toEqual({ role: "assistant", content: "a".repeat(3000) });
    expect(request.slice(1).map((m) => [m.role, m.content])).toEqual(
      [2, 3, 4, 5, 6, 7].map((i) => [i % 2 ? "assistant" : "user", `${i}`.repeat(1000)]));
  });

  it("a Vision follow-up without an analysis sends the turns alone", () => {
    expect(visionFollowUpRequest("   ", [say("user", "what is this?")])).toEqual([{ role: "user", content: "what is this?" }]);
  });
});
