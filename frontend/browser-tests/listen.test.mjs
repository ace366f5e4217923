import assert from "node:assert/strict";
import { fileURLToPath } from "node:url";
import { after, before, describe, it } from "node:test";
import { browserPerFile, coveredControls, openView, waitForRenderers } from "./harness.mjs";
import { CLEAN, hostileAnswers, inertReports, listenAsAttacker } from "./hostileAnswers.mjs";

const SHOTS = fileURLToPath(new URL("../test-results/", import.meta.url));
const ANSWERS = {
  get_microphone_status: "granted",
  get_auth_state: { isAuthenticated: true, token: "tok" },
  create_conversation: { id: "c1", title: "t", createdAt: 1, updatedAt: 1, type: "listen", messages: [] },
  get_listen_rail_target_rect: { x: 0, y: 0, width: 800, height: 600 },
};

const shared = browserPerFile(SHOTS);

const open = (label, route, view, size = { width: 600, height: 460 }) =>
  openView(shared.context, shared.origin, { label, route, view, size, answers: ANSWERS });

const native = (page, event, payload) => page.evaluate(([e, p]) => window.__vornMock.emitNative(e, p), [event, payload]);
const calls = (page, cmd) => page.evaluate((c) => window.__vornMock.calls.filter((x) => x.cmd === c).map((x) => x.args), cmd);
const waitFor = (page, fn, arg) => page.waitForFunction(fn, arg);

describe("a whole Listen session in the page", () => {
  it("start, transcript, promoted question, streamed answer, stop and the note request", async () => {
    const listen = await open("listen", "#/listen", "ListenWindow");
    const rail = await open("listenrail", "#/listenrail", "ListenRailWindow", { width: 800, height: 600 });
    await listen.screenshot({ path: `${SHOTS}listen-idle.png` });

    await listen.getByTestId("listen-start").click();
    await waitFor(listen, () => window.__vornMock.calls.some((c) => c.cmd === "start_realtime_session"));
    assert.deepEqual(await calls(listen, "start_realtime_session"), [{ token: "tok", audioSource: "mic" }]);
    await native(listen, "realtime:connected");
    await waitFor(listen, () => document.querySelector("[data-testid=listen-status]")?.textContent === "Vorn listening...");

    await rail.getByRole("button", { name: "Transcript" }).click();
    await rail.getByTestId("rail-transcript").waitFor();
    await native(listen, "realtime:transcript-final", { text: "So tell me,", isFinal: true });
    await native(listen, "realtime:transcript-final", { text: "how would you scale a Postgres database?", isFinal: true });
    await waitFor(rail, () => document.querySelector("[data-testid=transcript-bubble]")?.textContent === "So tell me, how would you scale a Postgres database?");

    await native(listen, "realtime:question-promoted", { question: "How would you scale a Postgres database?", priority: 1 });
    await waitFor(listen, () => document.querySelector("[data-testid=listen-question]")?.textContent.includes("scale a Postgres"));
    await native(listen, "realtime:answer-start", { question: "How would you scale a Postgres database?" });
    const full = "Start with the basics:\n- Read replicas for query load\n- Partition large tables\n- Add a cache such as Redis\nThen measure again.";
    for (let n = 10; n < full.length; n += 15) await native(listen, "realtime:answer-chunk", { accumulated: full.slice(0, n), question: "q" });
    await native(listen, "realtime:answer-chunk", { accumulated: full, question: "q" });
    // The list is drawn once the answer's renderer has loaded (plain text stands in before that); its
    // three items are what is measured.
    await waitFor(listen, () => document.querySelector("[data-testid=answer-caret]") !== null && document.querySelector("[data-testid=listen-answer]")?.textContent.includes("Then measure again.") && document.querySelectorAll("[data-testid=listen-answer] li").length === 3);
    // While streaming, the list is rendered piece by piece; it must look as the finished one does.
    const itemOffsets = () => listen.evaluate(() => {
      const items = [...document.querySelectorAll("[data-testid=listen-answer] li")].map((li) => li.getBoundingClientRect());
      return items.map((r) => [r.left - items[0].left, r.top - items[0].top, r.width, r.height]);
    });
    const streamed = await itemOffsets();
    await native(listen, "realtime:answer-end", { answer: full, question: "How would you scale a Postgres database?" });
    await waitFor(listen, () => document.querySelector("[data-testid=listen-answer]")?.textContent.includes("Then measure again.") && !document.querySelector("[data-testid=answer-caret]"));
    assert.deepEqual(await itemOffsets(), streamed);

    const answer = listen.getByTestId("listen-answer");
    assert.deepEqual(await answer.locator("h3").allTextContents(), ["Introduction", "Content", "Conclusion"]);
    assert.equal(await answer.locator("li").count(), 3);
    // Keywords become chips: "query" and "Redis" are in the table; "Partition" is not.
    assert.deepEqual(await answer.locator("strong").allTextContents(), ["query", "Redis"]);
    await waitFor(listen, () => window.__vornMock.calls.some((c) => c.cmd === "add_message"));
    assert.equal((await calls(listen, "create_conversation"))[0].title, "How would you scale a Postgres");
    await listen.screenshot({ path: `${SHOTS}listen-answer.png` });
    await rail.screenshot({ path: `${SHOTS}listen-rail-transcript.png` });

    await listen.getByTestId("listen-stop").click();
    await waitFor(listen, () => window.__vornMock.calls.some((c) => c.cmd === "stop_realtime_session"));
    await native(listen, "realtime:disconnected");
    await waitFor(listen, () => window.__vornMock.calls.some((c) => c.cmd === "generate_note_from_transcript"));
    const [note] = await calls(listen, "generate_note_from_transcript");
    assert.equal(note.transcript, "USER: So tell me,\nUSER: how would you scale a Postgres database?");
    assert.equal(note.token, "tok");
    assert.equal(typeof note.sessionStartedAt, "number");
    assert.ok(note.durationSec >= 0);
    assert.equal(await listen.getByTestId("listen-status").textContent(), "Ready");
    assert.deepEqual([...listen.errors, ...rail.errors], []);
    await listen.close();
    await rail.close();
  });
});

describe("closing Listen and the rail's transcript mid-session", () => {
  it("a close request stops the running session, then hides the window; the note follows the disconnect", async () => {
    const listen = await open("listen", "#/listen", "ListenWindow");
    await listen.getByTestId("listen-start").click();
    await native(listen, "realtime:connected");
    await native(listen, "realtime:transcript-final", { text: "Tell me about your last project.", isFinal: true });
    await waitFor(listen, () => document.querySelector("[data-testid=listen-status]")?.textContent === "Vorn listening...");

    await listen.evaluate(() => window.__vornMock.emitNative("listen:close-requested", null, "listen"));
    await waitFor(listen, () => window.__vornMock.calls.some((c) => c.cmd === "close_listen_window"));
    const order = await listen.evaluate(() => window.__vornMock.calls.map((c) => c.cmd).filter((c) => c === "stop_realtime_session" || c === "close_listen_window"));
    assert.deepEqual(order, ["stop_realtime_session", "close_listen_window"]);
    await native(listen, "realtime:disconnected");
    await waitFor(listen, () => window.__vornMock.calls.some((c) => c.cmd === "generate_note_from_transcript"));
    assert.equal((await calls(listen, "generate_note_from_transcript"))[0].transcript, "USER: Tell me about your last project.");
    assert.deepEqual(listen.errors, []);
    await listen.close();
  });

  it("a close request with no session only hides the window", async () => {
    const listen = await open("listen", "#/listen", "ListenWindow");
    await listen.evaluate(() => window.__vornMock.emitNative("listen:close-requested", null, "listen"));
    await waitFor(listen, () => window.__vornMock.calls.some((c) => c.cmd === "close_listen_window"));
    assert.deepEqual(await calls(listen, "stop_realtime_session"), []);
    await listen.close();
  });

  it("the transcript opened mid-session shows the earlier lines, and keeps them when collapsed and opened again", async () => {
    const rail = await open("listenrail", "#/listenrail", "ListenRailWindow", { width: 800, height: 600 });
    await native(rail, "realtime:connected");
    await native(rail, "realtime:transcript-final", { text: "First line, said before the panel opened.", isFinal: true });
    const transcript = rail.getByRole("button", { name: "Transcript" });
    await transcript.click();
    await waitFor(rail, () => document.querySelector("[data-testid=rail-transcript]")?.textContent.includes("First line, said before"));
    await transcript.click();
    await rail.getByTestId("rail-transcript").waitFor({ state: "detached" });
    await native(rail, "realtime:transcript-final", { text: "Second line, said while it was collapsed.", isFinal: true });
    await transcript.click();
    await waitFor(rail, () => {
      const text = document.querySelector("[data-testid=rail-transcript]")?.textContent ?? "";
      return text.includes("First line, said before") && text.includes("Second line, said while");
    });
    await rail.close();
  });
});

describe("the level meter", () => {
  // Each bar's scale: min(1, max(floor, intensity × peak)), the intensity min(1, 3√level) of the level
  // smoothed as level × 0.3 + value × 0.7.
  const scales = (level) => Array.from({ length: 128 }, (_, u) => {
    const floor = 0.12 + 0.28 * Math.abs(Math.sin(0.7 * u + 1.3));
    const peak = 0.55 + 0.45 * Math.abs(Math.sin(2.4 * u));
    return Math.min(1, Math.max(floor, Math.min(1, Math.sqrt(level) * 3) * peak));
  });
  // The bars ease towards a new scale: waited for, not timed.
  const barsAt = (page, want) => page.waitForFunction((w) => {
    const bars = [...document.querySelectorAll("[data-testid=level-meter] span")];
    return bars.length === w.length && bars.every((bar, u) => Math.abs(new DOMMatrix(getComputedStyle(bar).transform).d - w[u]) < 1e-3);
  }, want);

  it("follows the smoothed level of the microphone, lies at its floors while paused and takes the level up again after", async () => {
    const listen = await open("listen", "#/listen", "ListenWindow");
    await listen.getByTestId("listen-start").click();
    await native(listen, "realtime:connected");
    await listen.getByTestId("listen-stop").waitFor();
    for (const value of [0.02, 0.1, 0.05]) await native(listen, "realtime:mic-level", value);
    const level = (0.02 * 0.7 * 0.3 + 0.1 * 0.7) * 0.3 + 0.05 * 0.7;
    await barsAt(listen, scales(level));

    await listen.getByTestId("listen-pause").click();
    await waitFor(listen, () => window.__vornMock.calls.some((c) => c.cmd === "pause_realtime_session"));
    await native(listen, "realtime:mic-level", 0.5);
    await barsAt(listen, scales(0));
    await listen.getByTestId("listen-pause").click();
    await waitFor(listen, () => window.__vornMock.calls.some((c) => c.cmd === "resume_realtime_session"));
    await barsAt(listen, scales(level));
    assert.deepEqual(listen.errors, []);
    await listen.close();
  });
});

const PNG = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";
const DOCUMENTS = {
  get_resume_status: { fileName: "CV.pdf", updatedAt: 1, thumbnail: PNG },
  get_context_attachments: [
    { id: 1, fileName: "Job posting.docx", updatedAt: 2, thumbnail: null },
    { id: 2, fileName: "Team notes.pdf", updatedAt: 3, thumbnail: PNG },
  ],
  get_resume_context: "Ada Lovelace, backend engineer",
  "plugin:dialog|open": "/home/u/Brief.pdf",
  upload_context_attachment: { id: 3, fileName: "Brief.pdf", updatedAt: 4, thumbnail: PNG },
};

describe("the rail's context panel", () => {
  it("shows the stored CV and documents with their thumbnails, uploads through the dialog and removes a document", async () => {
    const rail = await open("listenrail", "#/listenrail", "ListenRailWindow", { width: 800, height: 600 });
    await rail.evaluate((answers) => {
      for (const [cmd, answer] of Object.entries(answers)) window.__vornMock.answer(cmd, answer);
    }, DOCUMENTS);
    await rail.getByRole("button", { name: "Context" }).click();
    await rail.getByTestId("rail-context").waitFor();
    await waitFor(rail, () => document.querySelectorAll("[data-testid=context-attachment]").length === 2);
    const cv = rail.getByTestId("context-cv");
    assert.equal(await cv.getAttribute("aria-pressed"), "true");
    assert.equal(await cv.getAttribute("title"), "Replace");
    // The data URL thumbnails load under the page's policy: each is a decoded 1 x 1 image.
    await waitFor(rail, () => [...document.querySelectorAll("[data-testid=document-thumbnail]")].every((img) => img.complete && img.naturalWidth === 1));
    assert.equal(await rail.getByTestId("document-thumbnail").count(), 2);
    await rail.screenshot({ path: `${SHOTS}listen-rail-context.png` });

    await rail.getByTestId("context-attachment").filter({ hasText: "Job posting.docx" }).getByRole("button", { name: "Remove" }).click();
    await waitFor(rail, () => document.querySelectorAll("[data-testid=context-attachment]").length === 1);
    assert.deepEqual(await calls(rail, "clear_context_attachment"), [{ attachmentId: 1 }]);

    await rail.getByRole("button", { name: "Add attachment" }).click();
    await waitFor(rail, () => window.__vornMock.calls.some((c) => c.cmd === "upload_context_attachment"));
    assert.deepEqual(await calls(rail, "upload_context_attachment"), [{ filePath: "/home/u/Brief.pdf" }]);
    assert.deepEqual(rail.errors, []);
    await rail.close();
  });
});

describe("toasts in Listen", () => {
  it("cover no control, idle or listening", async () => {
    const listen = await open("listen", "#/listen", "ListenWindow");
    await listen.evaluate(() => window.__vornMock.fail("start_realtime_session", "system_audio_start_failed"));
    await listen.getByTestId("listen-start").click();
    await listen.getByTestId("toast").waitFor();
    assert.deepEqual(await coveredControls(listen), { toasts: 1, covered: [] });

    await listen.evaluate(() => window.__vornMock.answer("start_realtime_session", null));
    await listen.getByTestId("listen-start").click();
    await native(listen, "realtime:connected");
    await listen.getByTestId("listen-stop").waitFor();
    await native(listen, "realtime:mic-no-signal");
    await native(listen, "realtime:system-audio-capture-died");
    await waitFor(listen, () => document.querySelectorAll("[data-testid=toast]").length === 3);
    assert.deepEqual(await coveredControls(listen), { toasts: 3, covered: [] });
    await listen.screenshot({ path: `${SHOTS}listen-toasts.png` });
    await listen.close();
  });
});

describe("the rail beside a resized Listen", () => {
  it("takes the rectangle the native side gives for Listen's new size", async () => {
    const listen = await open("listen", "#/listen", "ListenWindow");
    const rail = await open("listenrail", "#/listenrail", "ListenRailWindow", { width: 800, height: 600 });
    await rail.evaluate(() => window.__vornMock.answer("get_listen_rail_target_rect", { x: 610, y: 140, width: 56, height: 300 }));
    await listen.setViewportSize({ width: 600, height: 300 });
    await waitFor(rail, () => window.__vornMock.calls.some((c) => c.cmd === "plugin:window|set_position" && c.args.y === 140));
    const frame = await rail.evaluate(() => window.__vornMock.calls.filter((c) => /set_(size|position)$/.test(c.cmd)).slice(-2).map((c) => c.args));
    assert.deepEqual(frame, [{ label: "listenrail", width: 56, height: 300, unit: "logical" }, { label: "listenrail", x: 610, y: 140, unit: "logical" }]);
    await listen.close();
    await rail.close();
  });
});

describe("the rail's context chat", () => {
  it("shows a pending reply at once and keeps the newest text in view while it streams", async () => {
    const rail = await open("listenrail", "#/listenrail", "ListenRailWindow", { width: 800, height: 360 });
    await rail.evaluate(() => window.__vornMock.answer("stream_chat", () => new Promise(() => undefined)));
    await rail.getByRole("button", { name: "Context" }).click();
    const input = rail.getByPlaceholder("Let's prepare for this interview or meeting together…");
    await input.fill("A backend interview at a bank");
    await input.press("Enter");
    await rail.getByTestId("setup-pending").waitFor();
    for (let i = 0; i < 40; i++) {
      await rail.evaluate((n) => window.__vornMock.emitNative("text-chat-chunk", `${"line ".repeat(12)}${n}\n`, "listenrail"), i);
    }
    await waitFor(rail, () => document.querySelector("[data-testid=setup-streamed]")?.textContent.includes("39"));
    assert.equal(await rail.getByTestId("setup-pending").count(), 0);
    await waitFor(rail, () => {
      const list = document.querySelector("[data-testid=setup-messages]");
      return list.scrollHeight > list.clientHeight && list.scrollHeight - list.scrollTop - list.clientHeight < 2;
    });
    await rail.close();
  });
});

const STORED = [{
  id: "s1", title: "Scaling Postgres", conversationType: "listen", createdAt: 1, updatedAt: 2, pinned: false,
  messages: [
    { role: "user", content: "How would you scale Postgres?", type: "audio", timestamp: 1 },
    { role: "assistant", content: "Options:\n\n| option | cost |\n|---|---|\n| replicas | low |\n| sharding | high |", type: "audio", timestamp: 2 },
  ],
}, {
  id: "s2", title: "Kubernetes", conversationType: "listen", createdAt: 3, updatedAt: 4, pinned: false,
  messages: [{ role: "user", content: "Set **restartPolicy** to `Always`", type: "audio", timestamp: 3 }],
}];

describe("the rail's history", () => {
  it("counts with plural rules, previews plain text, and reaches every row action by keyboard", async () => {
    const rail = await open("listenrail", "#/listenrail", "ListenRailWindow", { width: 800, height: 600 });
    await rail.evaluate((c) => window.__vornMock.answer("get_conversations", c), STORED);
    await rail.getByRole("button", { name: "Conversation history" }).click();
    const row = rail.getByTestId("conversation-row").filter({ hasText: "Kubernetes" });
    await row.waitFor();
    assert.match(await row.textContent(), /Set restartPolicy to Always/);
    assert.match(await row.textContent(), /1 message •/);
    assert.match(await rail.getByTestId("conversation-row").filter({ hasText: "Scaling Postgres" }).textContent(), /2 messages •/);

    await row.getByRole("button").first().focus();
    await rail.keyboard.press("Tab");
    const focused = () => rail.evaluate(() => ({ name: document.activeElement?.getAttribute("aria-label"), opacity: getComputedStyle(document.activeElement.closest("[data-testid=conversation-actions]")).opacity }));
    await waitFor(rail, () => getComputedStyle(document.activeElement.closest("[data-testid=conversation-actions]")).opacity === "1");
    assert.deepEqual(await focused(), { name: "Pin", opacity: "1" });
    await rail.keyboard.press("Tab");
    assert.equal((await focused()).name, "Rename");
    await rail.keyboard.press("Enter");
    const renaming = rail.locator("li", { has: rail.getByRole("textbox", { name: "Rename" }) });
    assert.deepEqual(await renaming.getByRole("button").evaluateAll((bs) => bs.map((b) => b.getAttribute("aria-label"))), ["Save", "Cancel"]);
    await rail.close();
  });


  it("shows a stored answer's table with its borders", async () => {
    const rail = await open("listenrail", "#/listenrail", "ListenRailWindow", { width: 800, height: 600 });
    await rail.evaluate((c) => window.__vornMock.answer("get_conversations", c), STORED);
    await rail.getByRole("button", { name: "Conversation history" }).click();
    await rail.getByText("Scaling Postgres").click();
    await waitFor(rail, () => document.querySelector("[data-testid=listen-conversation-readonly] td") !== null);
    const borders = await rail.evaluate(() => {
      const root = document.querySelector("[data-testid=listen-conversation-readonly]");
      const edge = (el, side) => {
        const css = getComputedStyle(el);
        return parseFloat(css[`border${side}Width`]) > 0 && css[`border${side}Style`] !== "none" ? css[`border${side}Color`] : null;
      };
      const probe = document.createElement("div");
      probe.style.color = "var(--theme-border)";
      root.append(probe);
      const theme = getComputedStyle(probe).color;
      probe.remove();
      // The table is framed, and its body rows are ruled off from each other, in the theme's border colour.
      const table = root.querySelector("table");
      return { theme, table: edge(table.parentElement, "Top"), row: edge(table.querySelector("tbody tr"), "Bottom") };
    });
    assert.deepEqual(borders, { theme: borders.theme, table: borders.theme, row: borders.theme });
    await rail.screenshot({ path: `${SHOTS}listen-rail-history-answer.png` });
    assert.deepEqual(rail.errors, []);
    await rail.close();
  });
});

// Served without the app's content policy (ask.test.mjs has it): what the page alone lets through. Its
// renderers must already refuse every remote fetch an answer asks for.
describe("hostile answers render inert", () => {
  let page;
  let attacker;
  before(async () => {
    attacker = await listenAsAttacker();
    page = await open("listen", "#/listen", "ListenWindow");
  });
  after(async () => {
    await page?.close();
    await attacker?.close();
  });

  hostileAnswers("").forEach(([name], i) => {
    it(name, async () => {
      const [, text] = hostileAnswers(attacker.origin)[i];
      await native(page, "realtime:connected");
      await native(page, "realtime:answer-end", { answer: `Here:\n\n${text}\n\nend of ${i}`, question: name });
      await waitFor(page, (n) => document.querySelector("[data-testid=listen-answer]")?.textContent.includes(`end of ${n}`), i);
      await waitForRenderers(page, "[data-testid=listen-answer]",
        { diagrams: name.startsWith("mermaid") ? 1 : 0, formulas: name.startsWith("katex") ? 1 : 0 });
      const [report] = await page.evaluate(inertReports, { selector: "[data-testid=listen-answer]", attacker: attacker.origin });
      assert.deepEqual(report, CLEAN);
      assert.deepEqual(attacker.requests, []);
    });
  });

  it("code, maths and diagrams load their renderers on first use", async () => {
    const answer = "Intro\n\n```python\nprint(1)\n```\n\n$$x^2$$\n\n```mermaid\ngraph TD\nA-->B\n```";
    await native(page, "realtime:answer-end", { answer, question: "renderers" });
    await waitForRenderers(page, "[data-testid=listen-answer]", { diagrams: 1, formulas: 1 });
    await page.locator("[data-testid=listen-answer] [data-streamdown=code-block] code span[style]").first().waitFor();
  });

  it("answer lists carry their markers", async () => {
    const answer = "Two ways:\n\n- Replicas\n- Partitions\n\n1. Measure\n2. Change\n\nThat is all.";
    await native(page, "realtime:connected");
    await native(page, "realtime:answer-end", { answer, question: "formatting" });
    await waitFor(page, () => document.querySelector("[data-testid=listen-answer] ol") !== null);
    const markers = await page.evaluate(() => {
      const root = document.querySelector("[data-testid=listen-answer]");
      const types = (sel) => [...root.querySelectorAll(sel)].map((el) => getComputedStyle(el).listStyleType);
      return { bullets: types("ul"), numbers: types("ol") };
    });
    assert.ok(markers.bullets.length > 0 && markers.bullets.every((t) => t === "disc"), `bullets: ${markers.bullets}`);
    assert.deepEqual(markers.numbers, ["decimal"]);
  });

  it("an https link opens through the system browser, not in the page", async () => {
    await native(page, "realtime:answer-end", { answer: "See [the docs](https://example.com/docs) or [mail](mailto:a@example.com)", question: "links" });
    const link = page.locator("[data-testid=listen-answer] a", { hasText: "the docs" });
    await link.waitFor();
    await link.click();
    await waitFor(page, () => window.__vornMock.calls.some((c) => c.cmd === "open_external"));
    assert.deepEqual(await calls(page, "open_external"), [{ url: "https://example.com/docs" }]);
    assert.match(page.url(), /#\/listen$/);
  });
});
