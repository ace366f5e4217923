import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { deliver, emitTo, invoke, listen, listenWindow, setTransport, type Unlisten } from "./bridge";
import { createMockTransport } from "./mockTransport";
import type { EventEnvelope } from "./transport";
import { createWebkitTransport } from "./webkitTransport";

const offs: Unlisten[] = [];
afterEach(() => {
  offs.splice(0).forEach((off) => off());
  delete window.__vornWindowLabel;
});

describe("event fan-out", () => {
  beforeEach(() => {
    window.__vornWindowLabel = "context";
  });

  it.each([
    ["broadcast", null, true, true],
    ["addressed to this window", "context", true, true],
    // The shell brings this page another window's event ("window-visibility-changed" goes to "main").
    ["addressed to another window", "main", true, false],
  ])("%s: global hears %s, window hears %s", async (_label, target, globalHears, windowHears) => {
    const heard: string[] = [];
    offs.push(await listen("window-visibility-changed", () => heard.push("global")));
    offs.push(await listenWindow("window-visibility-changed", () => heard.push("window")));
    window.__vornDispatch!({ event: "window-visibility-changed", payload: { window: "listen", visible: true }, target });
    expect(heard).toEqual([...(globalHears ? ["global"] : []), ...(windowHears ? ["window"] : [])]);
  });

  it("passes payload and target, numbers events, and stops after unlisten", async () => {
    const seen: unknown[] = [];
    const off = await listen<{ a: number }>("y", (e) => seen.push([e.payload, e.target, typeof e.id]));
    deliver({ event: "y", payload: { a: 1 }, target: "context" });
    off();
    deliver({ event: "y", payload: { a: 2 }, target: null });
    expect(seen).toEqual([[{ a: 1 }, "context", "number"]]);
  });

  it("keeps each payload of a batch exact and in order, as the shell hands a page its events", async () => {
    // The shell's text for one turn of its loop: a JSON array of envelopes, each dispatched in order.
    const batch = '[{"event":"y","payload":{"text":"</script>\u2028 caf\u00e9 \ud83c\udf99","n":-3e+300},"target":null},'
      + '{"event":"y","payload":null,"target":"main"},{"event":"y","payload":[1,{"deep":[true]}],"target":"context"}]';
    const global: unknown[] = [];
    const own: unknown[] = [];
    offs.push(await listen("y", (e) => global.push([e.payload, e.target])));
    offs.push(await listenWindow("y", (e) => own.push(e.payload)));
    for (const envelope of JSON.parse(batch) as unknown[]) window.__vornDispatch!(envelope as EventEnvelope);
    const sent = (JSON.parse(batch) as EventEnvelope[]).map((e) => [e.payload, e.target]);
    expect(global).toEqual(sent);
    expect(own).toEqual([sent[0]?.[0], sent[2]?.[0]]);
  });

  it("ignores malformed envelopes and survives a throwing listener", async () => {
    const seen: number[] = [];
    offs.push(await listen("z", () => { throw new Error("boom"); }));
    offs.push(await listen<number>("z", (e) => seen.push(e.payload)));
    deliver("not an envelope");
    deliver({ event: 3 });
    deliver({ event: "z", payload: 7, target: null });
    expect(seen).toEqual([7]);
  });
});

describe("mock transport", () => {
  it.each([
    ["no_such_command", "Command no_such_command not found"],
    ["plugin:window|set_focus", "Command plugin:window|set_focus not allowed by ACL"],
    ["plugin:window|set_always_on_top", "Command plugin:window|set_always_on_top not allowed by ACL"],
    ["plugin:process|exit", "Command plugin:process|exit not allowed by ACL"],
    ["plugin:store|set", "Command plugin:store|set not allowed by ACL"],
    ["plugin:opener|open_url", "Command plugin:opener|open_url not allowed by ACL"],
  ])("refuses %s", async (cmd, text) => {
    setTransport(createMockTransport("main"));
    await expect(invoke(cmd)).rejects.toBe(text);
  });

  it("allows the own-window extras only on the caller's window", async () => {
    setTransport(createMockTransport("listen"));
    await expect(invoke("plugin:window|set_ignore_cursor_events", { label: "listen", value: true })).resolves.toBeNull();
    await expect(invoke("plugin:window|close", { label: "main" })).rejects.toBe("Command plugin:window|close not allowed by ACL");
  });

  it("drops undefined keys and keeps emit_to to the addressed window's window listeners", async () => {
    const mock = createMockTransport("input");
    setTransport(mock);
    window.__vornWindowLabel = "input";
    const heard: unknown[] = [];
    offs.push(await listenWindow("chunk", (e) => heard.push(e.payload)));
    await emitTo("context", "chunk", "not mine");
    await emitTo("input", "chunk", "mine");
    expect(heard).toEqual(["mine"]);
    expect(mock.calls.at(-1)).toEqual({ cmd: "plugin:event|emit_to", args: { target: "input", event: "chunk", payload: "mine" } });
    await invoke("get_notes", { a: undefined, b: 1 });
    expect(mock.calls.at(-1)!.args).toEqual({ b: 1 });
  });
});

describe("webkit transport", () => {
  const handler = (reply: (text: string) => Promise<unknown>) => {
    const sent: string[] = [];
    return { sent, postMessage: (text: string) => (sent.push(text), reply(text)) };
  };

  it("sends the wire format and parses the JSON reply", async () => {
    const h = handler(async () => '{"ok":[1,2]}');
    const result = await createWebkitTransport(h).invoke("get_notes", { q: "x" });
    expect(h.sent).toEqual(['{"cmd":"get_notes","args":{"q":"x"}}']);
    expect(result).toEqual({ ok: [1, 2] });
  });

  it.each([
    ["null", null],
    ["", null],
    ['"text"', "text"],
  ])("reply %j resolves %j", async (reply, expected) => {
    await expect(createWebkitTransport(handler(async () => reply)).invoke("x", {})).resolves.toEqual(expected);
  });

  it("turns a rejected Error into its message", async () => {
    const t = createWebkitTransport(handler(async () => { throw new Error("Command nope not found"); }));
    await expect(t.invoke("nope", {})).rejects.toBe("Command nope not found");
  });
});
