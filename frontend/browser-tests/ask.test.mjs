import assert from "node:assert/strict";
import { fileURLToPath } from "node:url";
import { describe, it } from "node:test";
import { browserPerFile, openView, waitForRenderers } from "./harness.mjs";
import { APP_POLICY } from "./appPolicy.mjs";
import { CLEAN, hostileAnswers, inertReports, listenAsAttacker } from "./hostileAnswers.mjs";

const SHOTS = fileURLToPath(new URL("../test-results/", import.meta.url));
const ANSWERS = {
  get_auth_state: { isAuthenticated: true, token: "tok" },
  get_listen_context: { description: "Backend interview at Acme", mode: "interview" },
  get_recent_transcript: ["Interviewer: How would you cache this?", "Me: With Redis."],
  create_conversation: { id: "ask-1", title: "t", createdAt: 1, updatedAt: 1, type: "ask", messages: [] },
  add_message: { id: "m", role: "assistant", content: "", timestamp: 1, type: "text" },
};
const CODE = "```python\ndef fib(n):\n    return n if n < 2 else fib(n - 1) + fib(n - 2)\n```";
const MATHS = "$$T(n) = T(n-1) + T(n-2) + O(1)$$";
const DIAGRAM = "```mermaid\ngraph LR\n  A[Request] --> B{Cached?}\n  B -- yes --> C[Answer]\n  B -- no --> D[Compute]\n```";
const REPLY = `Here is the naive version:\n\n${CODE}\n\nIts cost grows like Fibonacci itself:\n\n${MATHS}\n\nWith a cache in front:\n\n${DIAGRAM}\n\nMemoise it and it becomes linear.`;

// Under the app's own content policy, as in the app: what the page itself lets through and what the policy
// stops together make what an answer can reach.
const shared = browserPerFile(SHOTS, { policy: APP_POLICY });

const open = (language = "en") => openView(shared.context, shared.origin,
  { label: "input", route: "#/input", view: "InputWindow", size: { width: 460, height: 480 }, answers: ANSWERS, language });
const toWindow = (page, event, payload) => page.evaluate(([e, p]) => window.__vornMock.emitNative(e, p, "input"), [event, payload]);
const calls = (page, cmd) => page.evaluate((c) => window.__vornMock.calls.filter((x) => x.cmd === c).map((x) => x.args), cmd);
const waitFor = (page, fn, arg) => page.waitForFunction(fn, arg);
const shoot = async (page, name) => {
  await page.evaluate(() => (document.body.style.background = "#1f2430"));
  await page.screenshot({ path: `${SHOTS}${name}.png` });
};
async function stream(page, text) {
  for (let i = 0; i < text.length; i += 40) await toWindow(page, "text-chat-chunk", text.slice(i, i + 40));
  await toWindow(page, "text-chat-end", { success: true, usage: { total_tokens: 321 }, model: "gpt-5.6", provider: "openai" });
}
const renderers = (page) => waitFor(page, () => {
  const last = [...document.querySelectorAll("[data-testid=chat-message][data-from=assistant]")].pop();
  return Boolean(last?.querySelector(".katex") && last.querySelector("[data-streamdown=mermaid-block] svg, [data-streamdown=mermaid] svg")
    && last.querySelector("[data-streamdown=code-block] code span[style]"));
});

describe("Ask", () => {
  it("sends the question with the Listen context, streams code, maths and a diagram, and stores an ask conversation", async () => {
    const page = await open();
    await page.getByTestId("chat-empty").waitFor();
    await shoot(page, "ask-empty-en");

    const box = page.getByTestId("chat-textarea");
    await box.fill("How do I make fib fast?");
    // Enter confirming an input method's composition is not a send.
    await box.evaluate((el) => el.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", isComposing: true, bubbles: true })));
    await box.press("Shift+Enter");
    assert.deepEqual(await calls(page, "stream_chat"), []);
    await box.fill("How do I make fib fast?");
    await box.press("Enter");
    await waitFor(page, () => window.__vornMock.calls.some((c) => c.cmd === "stream_chat"));
    await page.getByTestId("chat-waiting").waitFor();
    assert.equal(await page.getByTestId("chat-status").textContent(), "Thinking…");

    const [request] = await calls(page, "stream_chat");
    assert.deepEqual(request, {
      token: "tok",
      messages: [
        { role: "system", content: "Meeting/context description: Backend interview at Acme\nListen mode: interview\nRecent live transcript:\nInterviewer: How would you cache this?\nMe: With Redis." },
        { role: "user", content: "How do I make fib fast?" },
      ],
    });
    await stream(page, REPLY);
    await renderers(page);
    assert.equal(await page.getByTestId("chat-status").textContent(), "Ready");
    await waitFor(page, () => window.__vornMock.calls.filter((c) => c.cmd === "add_message").length === 1);
    const [created] = await calls(page, "create_conversation");
    assert.equal(created.conversationType, "ask");
    assert.equal(created.title, "How do I make fib fast");
    assert.deepEqual(created.initialMessage && [created.initialMessage.role, created.initialMessage.type], ["user", "text"]);
    const [stored] = await calls(page, "add_message");
    assert.deepEqual([stored.conversationId, stored.message.role, stored.message.tokensUsed], ["ask-1", "assistant", 321]);
    await shoot(page, "ask-answer-en");
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("with Claude Fast and the context off: a failure shows its text, keeps the question, and is never sent back", async () => {
    const page = await open();
    await page.getByTestId("model-choice").click();
    await page.locator("[data-choice=claude-fast]").click();
    await page.getByTestId("listen-context-toggle").click();
    assert.equal(await page.getByTestId("listen-context-toggle").getAttribute("aria-pressed"), "false");
    await page.evaluate(() => window.__vornMock.fail("stream_claude_chat", "CLAUDE_RATE_LIMITED: Too many requests (429)"));

    const box = page.getByTestId("chat-textarea");
    await box.fill("Summarise the call");
    await box.press("Enter");
    await waitFor(page, () => document.querySelector("[data-testid=chat-streaming]")?.textContent.includes("rate limited"));
    assert.equal(await page.getByTestId("chat-streaming").textContent(), "Claude is temporarily rate limited. Please try again shortly.");
    assert.equal(await box.inputValue(), "Summarise the call");

    await page.evaluate(() => window.__vornMock.answer("stream_claude_chat", null));
    await box.press("Enter");
    await waitFor(page, () => window.__vornMock.calls.filter((c) => c.cmd === "stream_claude_chat").length === 2);
    const [, retry] = await calls(page, "stream_claude_chat");
    assert.deepEqual(retry, {
      token: "tok", model: "claude-haiku-4-5-20251001",
      messages: [{ role: "user", content: "Summarise the call" }, { role: "user", content: "Summarise the call" }],
    });
    assert.deepEqual(await calls(page, "get_listen_context"), []);
    // The error text stays in view as the reply it replaced.
    assert.equal(await page.locator("[data-testid=chat-message][data-from=assistant]").count(), 1);
    await page.close();
  });

  it("a picked conversation replaces the list and takes the next message", async () => {
    const page = await open("fr");
    await toWindow(page, "conversationhistory:selected", {
      id: "old-7", title: "Cache", type: "ask", createdAt: 1, updatedAt: 1, totalTokens: 0, pinned: false,
      messages: [
        { id: "o1", role: "user", content: "Quel cache choisir ?", timestamp: 1, type: "text" },
        { id: "o2", role: "assistant", content: `Redis, avec une formule :\n\n${MATHS}\n\n${CODE}`, timestamp: 2, type: "text", tokensUsed: 12 },
      ],
    });
    await waitFor(page, () => document.querySelectorAll("[data-testid=chat-message]").length === 2);
    await renderers(page).catch(() => undefined);
    await page.getByTestId("chat-textarea").fill("Et pour les sessions ?");
    await page.getByTestId("chat-textarea").press("Enter");
    await waitFor(page, () => window.__vornMock.calls.some((c) => c.cmd === "add_message"));
    const [added] = await calls(page, "add_message");
    assert.deepEqual([added.conversationId, added.message.content], ["old-7", "Et pour les sessions ?"]);
    assert.deepEqual(await calls(page, "create_conversation"), []);
    assert.deepEqual(await calls(page, "rename_conversation"), []);
    await stream(page, "Pour les sessions : **Redis** aussi, avec une expiration.");
    await waitFor(page, () => document.querySelectorAll("[data-testid=chat-message]").length === 4);
    await shoot(page, "ask-answer-fr");
    const empty = await open("fr");
    await empty.getByTestId("chat-empty").waitFor();
    await shoot(empty, "ask-empty-fr");
    assert.deepEqual([...page.errors, ...empty.errors], []);
    await page.close();
    await empty.close();
  });
});

describe("hostile answers in a chat render inert", () => {
  it("every entry of the corpus, as a stored and as a streamed reply, fetches nothing", async () => {
    const attacker = await listenAsAttacker();
    const answers = hostileAnswers(attacker.origin);
    const page = await open();
    const requested = [];
    page.on("request", (r) => !r.url().startsWith(shared.origin) && requested.push(r.url()));
    await toWindow(page, "conversationhistory:selected", {
      id: "x", title: "x", type: "ask", createdAt: 1, updatedAt: 1, totalTokens: 0, pinned: false,
      messages: answers.map(([name, text], i) => ({ id: `h${i}`, role: "assistant", content: `${name}:\n\n${text}\n\nend`, timestamp: i, type: "text" })),
    });
    await waitFor(page, (n) => document.querySelectorAll("[data-testid=chat-message]").length === n, answers.length);
    await page.getByTestId("chat-textarea").fill("again");
    await page.getByTestId("chat-textarea").press("Enter");
    await waitFor(page, () => window.__vornMock.calls.some((c) => c.cmd === "stream_chat"));
    await stream(page, answers.map(([, text]) => text).join("\n\n"));
    await waitFor(page, (n) => document.querySelectorAll("[data-testid=chat-message][data-from=assistant]").length === n + 1, answers.length);
    await waitForRenderers(page, "[data-testid=chat-message]", { diagrams: 8, formulas: 4 });
    const reports = await page.evaluate(inertReports, { selector: "[data-testid=chat-message]", attacker: attacker.origin });
    answers.forEach(([name], i) => assert.deepEqual(reports[i], CLEAN, name));
    assert.deepEqual(reports.at(-1), CLEAN, "streamed reply");
    assert.deepEqual(requested, []);
    assert.deepEqual(attacker.requests, []);
    await page.close();
    await attacker.close();
  });
});
