import { describe, expect, it } from "vitest";
import { parseSetupReply, replyContent, setupRequest, setupSystemMessage, streamingDisplay, SETUP_PROMPT } from "./setupChat";

describe("set-up chat replies", () => {
  it.each([
    ["plain prose", "Tell me more about the role.", { message: "Tell me more about the role.", status: "needs_input", choices: [] }],
    ["fenced json", "```json\n{\"message\":\"Pick\",\"status\":\"odd\",\"choices\":[\"A\",3,\"B\"]}\n```", { message: "Pick", status: "needs_input", choices: ["A", "B"] }],
    ["ready with escaped underscores", "{\"message\":\"Done\",\"status\":\"ready\",\"context\":\"Backend\\_role\"}", { message: "Done", status: "ready", choices: [], context: "Backend_role" }],
    ["json without message", "{\"status\":\"ready\"}", null],
    ["broken json", "{\"message\": ", null],
  ])("%s", (_name, text, reply) => {
    expect(parseSetupReply(text)).toEqual(reply);
  });
  it("a ready reply shows the summary, then the message", () => {
    expect(replyContent({ message: "Ready.", status: "ready", choices: [], context: " Senior Go role " })).toBe("Senior Go role\nReady.");
  });
  it("structured text streams only as its message", () => {
    expect(streamingDisplay("{\"message\":\"Hel")).toBe("");
    expect(streamingDisplay("{\"message\":\"Hello\"}")).toBe("Hello");
    expect(streamingDisplay("Plain so far")).toBe("Plain so far");
  });
});

describe("set-up request", () => {
  it("has 30 prompt lines and cuts documents to 8000 characters", () => {
    expect(SETUP_PROMPT.split("\n")).toHaveLength(30);
    const system = setupSystemMessage(`  ${"x".repeat(9000)}  `);
    expect(system.endsWith(`ATTACHED DOCUMENT CONTENT:\n${"x".repeat(8000)}`)).toBe(true);
    expect(setupSystemMessage("   ")).toBe(SETUP_PROMPT);
  });
  it("sends every shown message with its role, then the new one", () => {
    const shown = [{ id: "w", content: "Welcome", from: "assistant" as const, timestamp: 0 }];
    expect(setupRequest(shown, "Hi", null).map((m) => m.role)).toEqual(["system", "assistant", "user"]);
  });
});
