import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { beforeAll, describe, expect, it } from "vitest";
import { setTransport } from "./bridge";
import { EVENTS, onEvent, type EventName } from "./events";
import { createMockTransport } from "./mockTransport";
import { ONE_WINDOW_EVENTS } from "./transport";

const mock = createMockTransport("listen");
beforeAll(() => setTransport(mock));

// What a handler gets for what the native side sent; "refused" never reaches it.
const CASES: [EventName, unknown, unknown][] = [
  ["realtime:transcript-final", { text: "So tell me", isFinal: true }, { text: "So tell me", isFinal: true }],
  ["realtime:transcript-final", { text: 42 }, "refused"],
  ["realtime:answer-chunk", { accumulated: "Start with", question: "q" }, { accumulated: "Start with" }],
  ["realtime:answer-chunk", { accumulated: null }, "refused"],
  ["realtime:answer-end", { answer: "Replicas.", question: "How?" }, { answer: "Replicas.", question: "How?" }],
  ["realtime:answer-end", null, { answer: "", question: "" }],
  ["realtime:answer-start", { question: ["not", "text"] }, { question: "" }],
  ["realtime:answer-error", { message: "network timeout" }, "network timeout"],
  ["realtime:mic-level", Number.NaN, "refused"],
  ["realtime:mic-level", 0.4, 0.4],
  ["window-visibility-changed", { window: "listen", visible: true }, { window: "listen", visible: true }],
  ["window-visibility-changed", { visible: true }, "refused"],
  ["notes:updated", { id: "n1", title: "Sync", favorite: 1, duration: "90", tags: null },
    { id: "n1", title: "Sync", content: "", tags: null, noteType: "manual", status: "ready", transcript: null, duration: null,
      createdAt: 0, updatedAt: 0, favorite: false, archived: false, color: null, typeLabel: null }],
  ["notes:created", { title: "no id" }, "refused"],
  ["notes:deleted", { id: "n1" }, { id: "n1" }],
  ["notes:deleted", { id: "" }, "refused"],
  ["notes:cleanup", { count: 3 }, { count: 3 }],
  ["notesrail:select", { selection: "calendar" }, { selection: "calendar" }],
  ["notes:selection-state", { selection: "everything" }, "refused"],
  ["notch:notification", { message: "Saved", notifType: "success", durationMs: 4000 }, { message: "Saved", notifType: "success", durationMs: 4000 }],
  // An unknown type shows as information, and no bubble stays for ever.
  ["notch:notification", { message: "Hm", notifType: "celebration", durationMs: 4000 }, { message: "Hm", notifType: "info", durationMs: 4000 }],
  ["notch:notification", { message: "Long", notifType: "error", durationMs: 3_600_000 }, { message: "Long", notifType: "error", durationMs: 15000 }],
  ["notch:notification", { message: "Odd", notifType: "warning", durationMs: "soon" }, { message: "Odd", notifType: "warning", durationMs: 4000 }],
  ["notch:notification", { notifType: "info", durationMs: 100 }, "refused"],
  ["text-chat-chunk", "Hel", "Hel"],
  ["text-chat-chunk", { text: "Hel" }, "refused"],
  ["text-chat-end", { model: null, success: true, usage: { prompt_tokens: 3, total_tokens: 12 } }, { success: true, usage: { total_tokens: 12 } }],
  ["text-chat-end", { success: false, error: "rate limited", provider: "openai" }, { success: false, error: "rate limited", provider: "openai" }],
  ["text-chat-end", "done", "refused"],
  ["conversations:created", { id: "c1", title: "Ask", messages: [] }, { id: "c1", title: "Ask", messages: [] }],
  ["conversations:created", { title: "no id" }, "refused"],
  ["conversations:updated", { conversationId: "c1" }, { conversationId: "c1" }],
  ["conversations:updated", { id: "c1" }, "refused"],
  ["conversations:deleted", { id: "c1" }, { id: "c1" }],
  ["conversations:cleanup", { count: 0 }, { count: 0 }],
];

describe("event payloads", () => {
  it.each(CASES)("%s %j reaches the handler as %j", async (name, raw, expected) => {
    const heard: unknown[] = [];
    const off = await onEvent(name, (p) => heard.push(p));
    mock.emitNative(name, raw);
    off();
    expect(heard).toEqual(expected === "refused" ? [] : [expected]);
  });
});

type NativeEvent = { name: string; delivery: string; heard: string };

function nativeTable(): NativeEvent[] {
  // Tests run from frontend/; the native table lives beside it.
  const source = readFileSync(resolve(process.cwd(), "../src/core/native_events.h"), "utf8");
  const declared = new Map<string, NativeEvent>();
  for (const m of source.matchAll(/NativeEvent\s+(\w+)\{\s*"([^"]+)",\s*(\w+),\s*(\w+)\s*\}/g))
    declared.set(m[1]!, { name: m[2]!, delivery: m[3]!, heard: m[4]! });
  const listed = source.slice(source.indexOf("kNativeEvents{"), source.indexOf("};", source.indexOf("kNativeEvents{")));
  const inTable = [...listed.matchAll(/native_event::(\w+)/g)].map((m) => m[1]!);
  expect([...inTable].sort()).toEqual([...declared.keys()].sort());
  return [...declared.values()];
}

// Sent by one page to others through the shell; the native side never sends them.
const BETWEEN_PAGES = [
  "listen:close-requested", "listen:resized", "listen:rail-state", "listenrail:translate-action", "listenrail:context-visibility",
  "listenrail:open-content", "listencontext:cleared", "tutorial:restart", "permissions:onboarding-complete", "update:found",
  "update:onboarding-complete", "conversationhistory:selected", "theme-sync", "notesrail:select", "notes:selection-state",
];

describe("the native event table", () => {
  const native = nativeTable();
  const heard = native.filter((e) => e.heard === "by_pages").map((e) => e.name);

  it("names every event a page listens to, and the pages list every native event they hear", () => {
    const pageNames = Object.keys(EVENTS);
    expect(heard.filter((name) => !pageNames.includes(name))).toEqual([]);
    // "realtime:mic-level" comes from both sides: the native capture and a page that captures itself.
    expect(pageNames.filter((name) => !heard.includes(name)).sort()).toEqual([...BETWEEN_PAGES].sort());
  });

  it("lists the events no page hears as known and unused", () => {
    const unused = native.filter((e) => e.heard === "by_no_page").map((e) => e.name);
    expect(unused.sort()).toEqual([
      "realtime:debug-metrics", "realtime:response-delta", "realtime:response-done", "realtime:transcript-delta",
      "select-suggestion-by-index",
    ]);
    expect(unused.filter((name) => name in EVENTS)).toEqual([]);
  });

  it("keeps to one window exactly the events the page treats so", () => {
    const oneWindow = native.filter((e) => e.delivery === "addressed_window_only").map((e) => e.name);
    expect(oneWindow.sort()).toEqual([...ONE_WINDOW_EVENTS].sort());
  });
});
