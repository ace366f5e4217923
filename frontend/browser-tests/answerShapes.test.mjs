// Streamed answers of every common shape, drawn in Listen as they grow and once finished, compared with
// the markup recorded in fixtures/answer-dom/ (one file per shape). The answer renderer memoises its work
// between deltas; this is what shows that none of that changes what the user sees.
// UPDATE_ANSWER_DOM=1 records the markup anew instead of comparing.
import assert from "node:assert/strict";
import { readFile, writeFile, mkdir } from "node:fs/promises";
import { fileURLToPath } from "node:url";
import { describe, it } from "node:test";
import { browserPerFile, openView } from "./harness.mjs";

const SHOTS = fileURLToPath(new URL("../test-results/", import.meta.url));
const FIXTURES = fileURLToPath(new URL("./fixtures/answer-dom/", import.meta.url));
const ANSWERS = { get_auth_state: { isAuthenticated: true, token: "tok" }, get_microphone_status: "granted" };

// The layouts of the answer benchmark, each delta carrying its number, and a realistic answer with
// keywords, inline marks, a list and code.
const word = (i) => `w${i}`;
const laidOut = (delta) => (count) => Array.from({ length: count }, (_, i) => delta(i, count));
const SHAPES = {
  paragraph: laidOut((i) => `${word(i)} `),
  paragraphs: laidOut((i) => `${word(i)}${i % 20 === 19 ? "\n\n" : " "}`),
  bullets: laidOut((i) => `${i % 10 === 0 ? "- " : ""}${word(i)}${i % 10 === 9 ? "\n" : " "}`),
  code: laidOut((i, n) => `${i === 0 ? "```python\n" : ""}${word(i)}${i % 10 === 9 ? "\n" : " "}${i === n - 1 ? "\n```" : ""}`),
  table: laidOut((i) => `${i === 0 ? "| a | b | c | d |\n| - | - | - | - |\n" : ""}${i % 4 === 0 ? "| " : ""}${word(i)}${i % 4 === 3 ? " |\n" : " | "}`),
  mixed: () => {
    const text = "**ANSWER:** Start with the python service and **measure** first.\n\nThen:\n- Put `redis` in front of the database\n"
      + "- Partition large tables by [date](https://example.com/p)\n- Add read replicas for query load\n\n```sql\nSELECT * FROM t;\n```\n\n"
      + "In short, react to what the numbers say; see $$O(n)$$ work per query.";
    return text.match(/[\s\S]{1,7}/g);
  },
};
const DELTAS = 240;
// The highlighter first draws a block in fewer pieces than it ends with: the markup is read once the code
// shows at least this many coloured tokens ("SELECT", " ", "*", " ", "FROM", " t;").
const TOKENS = { mixed: 6 };

const shared = browserPerFile(SHOTS);

/** Streams `deltas` into Listen, one per drawn frame; returns the answer's markup before and after its end. */
async function play(page, deltas, tokens = 1) {
  await page.evaluate(() => window.__vornMock.emitNative("realtime:connected"));
  await page.evaluate(async (pieces) => {
    const emit = (event, payload) => window.__vornMock.emitNative(event, payload);
    emit("realtime:answer-start", { question: "q" });
    let accumulated = "";
    for (const piece of pieces) {
      accumulated += piece;
      emit("realtime:answer-chunk", { accumulated, question: "q" });
      await new Promise((frame) => requestAnimationFrame(frame));
    }
  }, deltas);
  const full = deltas.join("");
  const lastWord = full.trim().split(/\s+/).filter((w) => /\w/.test(w)).at(-1).replace(/[^\w]/g, "");
  const settled = (streaming) => page.waitForFunction(([last, caret, maths, least]) => {
    const answer = document.querySelector("[data-testid=listen-answer]");
    if (!answer?.textContent.includes(last) || (document.querySelector("[data-testid=answer-caret]") !== null) !== caret) return false;
    // Highlighting and maths arrive after the text; the markup is read once they are drawn.
    const code = answer.querySelector("[data-streamdown=code-block] code");
    return (!code || code.querySelectorAll("span[style]").length >= least) && (!maths || answer.querySelector(".katex") !== null);
  }, [lastWord, streaming, full.includes("$$"), tokens]);
  await settled(true);
  const streamed = await page.evaluate(() => document.querySelector("[data-testid=listen-answer]").innerHTML);
  await page.evaluate((answer) => window.__vornMock.emitNative("realtime:answer-end", { answer, question: "q" }), full);
  await settled(false);
  const finished = await page.evaluate(() => document.querySelector("[data-testid=listen-answer]").innerHTML);
  return { streamed, finished };
}

describe("streamed answers draw as before", () => {
  for (const [shape, deltasOf] of Object.entries(SHAPES)) {
    it(shape, async () => {
      const page = await openView(shared.context, shared.origin,
        { label: "listen", route: "#/listen", view: "ListenWindow", size: { width: 600, height: 460 }, answers: ANSWERS });
      const drawn = await play(page, deltasOf(DELTAS), TOKENS[shape]);
      await page.screenshot({ path: `${SHOTS}answer-${shape}-en.png` });
      const file = `${FIXTURES}${shape}.json`;
      if (process.env.UPDATE_ANSWER_DOM) {
        await mkdir(FIXTURES, { recursive: true });
        await writeFile(file, `${JSON.stringify(drawn, null, 1)}\n`);
      } else {
        const recorded = JSON.parse(await readFile(file, "utf8"));
        assert.equal(drawn.finished, recorded.finished, "the finished answer");
        assert.equal(drawn.streamed, recorded.streamed, "the answer as its last delta drew it");
      }
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  it("in French, every shape finished as in English but for the section labels", async () => {
    const page = await openView(shared.context, shared.origin,
      { label: "listen", route: "#/listen", view: "ListenWindow", size: { width: 600, height: 460 }, answers: ANSWERS, language: "fr" });
    const unlabelled = (markup) => markup.replace(/(<h3[^>]*>)[^<]*(<\/h3>)/g, "$1$2");
    for (const [shape, deltasOf] of Object.entries(SHAPES)) {
      const { finished } = await play(page, deltasOf(DELTAS), TOKENS[shape]);
      await page.screenshot({ path: `${SHOTS}answer-${shape}-fr.png` });
      const recorded = JSON.parse(await readFile(`${FIXTURES}${shape}.json`, "utf8"));
      assert.notEqual(finished, recorded.finished, "French labels");
      assert.equal(unlabelled(finished), unlabelled(recorded.finished), shape);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe("a streamed code block", () => {
  // Cut every five characters: inside the fence, its language, a line, an indent and a blank line.
  const answer = (name, body) => `Try this:\n\n\`\`\`python\ndef ${name}(r):\n    return ${body}\n\nprint(${name}(2))\n\`\`\`\n\nThat is all.`;
  const coloured = () => document.querySelectorAll("[data-streamdown=code-block-body] code span[style*='--sdm-c']").length >= 10;

  /** Streams an answer one delta a frame; after each, the lines its code block shows before any other task ran. */
  const stream = (page, text) => page.evaluate(async (pieces) => {
    const emit = (event, payload) => window.__vornMock.emitNative(event, payload);
    const lines = () => [...(document.querySelector("[data-streamdown=code-block-body] code")?.children ?? [])].map((line) => line.textContent);
    emit("realtime:answer-start", { question: "q" });
    const drawn = [];
    let accumulated = "";
    for (const piece of pieces) {
      accumulated += piece;
      emit("realtime:answer-chunk", { accumulated, question: "q" });
      // Only what the delivery itself set off has run: no other task, no frame.
      for (let i = 0; i < 20; i++) await Promise.resolve();
      if (accumulated.includes("```python\n")) drawn.push({ accumulated, lines: lines() });
      await new Promise((frame) => requestAnimationFrame(frame));
    }
    emit("realtime:answer-end", { answer: accumulated, question: "q" });
    return drawn;
  }, text.match(/[\s\S]{1,5}/g));

  const assertEachDeltaShown = (drawn) => {
    assert.ok(drawn.length > 10);
    for (const { accumulated, lines } of drawn) {
      // An open block is the answer's last piece, trimmed as the answer is; a closed one keeps its code whole.
      const [code, after] = accumulated.slice(accumulated.indexOf("```python\n") + 10).split("\n```");
      const shown = after === undefined ? code.trimEnd() : code.replace(/\n+$/, "");
      assert.deepEqual(lines, shown.split("\n").map((line) => line || "\n"), JSON.stringify(accumulated));
    }
  };

  it("shows each delta's code with the delta: plain while its grammar loads, then coloured, new or seen before", async () => {
    const page = await openView(shared.context, shared.origin,
      { label: "listen", route: "#/listen", view: "ListenWindow", size: { width: 600, height: 460 }, answers: ANSWERS });
    // Answers come in a live session, whose start loads the answer renderer and the highlighter; a first
    // answer in another language, once coloured, shows them loaded, as a question takes seconds to come.
    await page.getByTestId("listen-start").click();
    await page.waitForFunction(() => window.__vornMock.calls.some((c) => c.cmd === "start_realtime_session"));
    await page.evaluate(() => window.__vornMock.emitNative("realtime:connected"));
    await page.waitForFunction(() => document.querySelector("[data-testid=listen-status]")?.textContent === "Vorn listening...");
    await stream(page, "Before:\n\n```js\nconst ready = true;\n```\n");
    await page.waitForFunction(() => document.querySelector("[data-streamdown=code-block-body] code span[style*='--sdm-c']") !== null);
    for (const text of [answer("area", "3.14 * r * r"), answer("side", "2 * r + 1"), answer("area", "3.14 * r * r")]) {
      assertEachDeltaShown(await stream(page, text));
      await page.waitForFunction(coloured);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
