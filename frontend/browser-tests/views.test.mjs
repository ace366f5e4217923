import assert from "node:assert/strict";
import { fileURLToPath } from "node:url";
import { describe, it } from "node:test";
import { browserPerFile, openView } from "./harness.mjs";

const SHOTS = fileURLToPath(new URL("../test-results/", import.meta.url));
const now = Date.now();
const conversation = (id, title, type, pinned, content) => ({
  id, title, type, pinned, createdAt: now, updatedAt: now, totalTokens: 0, noteIds: null, tags: null,
  messages: [{ id: `${id}-m`, role: "user", content, timestamp: now, type: "text", tokensUsed: null, audioUrl: null, imageUrl: null, model: null }],
});
const ANSWERS = {
  get_conversations: [
    conversation("a", "Kubernetes interview", "listen", false, "How do pods restart?"),
    conversation("b", "Trip plan", "ask", true, "Three days in Lisbon"),
    conversation("c", "Screen check", "vision", false, "What is this error?"),
  ],
};

const shared = browserPerFile(SHOTS);

const open = (label, route, view, size) =>
  openView(shared.context, shared.origin, { label, route, view, size, answers: ANSWERS });
// Windows are transparent; a dark desk behind them makes the screenshots readable.
const shoot = async (page, name) => {
  await page.evaluate(() => (document.body.style.background = "#1f2430"));
  await page.screenshot({ path: `${SHOTS}${name}.png` });
};

describe("main views", () => {
  it("launcher bar", async () => {
    const page = await open("main", "#/", "HUB", { width: 420, height: 58 });
    await page.waitForFunction(() => document.querySelector("[data-view=HUB]")?.dataset.entered === "true");
    assert.deepEqual(await page.locator("[data-hud-button]").evaluateAll((els) => els.map((e) => e.getAttribute("aria-label"))),
      ["Close", "Listen", "Vision", "Ask", "Notes", "Interface opacity", "Settings"]);
    await shoot(page, "launcher-bar");
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("history: pinned first, search over messages, quoted no-result state", async () => {
    const page = await open("inputhistory", "#/inputhistory", "ConversationHistoryWindow", { width: 420, height: 560 });
    await page.getByTestId("history-pinned").waitFor();
    assert.deepEqual(await page.locator("[data-testid=history-pinned] [data-testid=conversation-row] .font-medium").allTextContents(), ["Trip plan"]);
    await shoot(page, "conversation-history");
    await page.getByPlaceholder("Search conversations...").fill("pods");
    assert.deepEqual(await page.locator("[data-testid=conversation-row] .font-medium").allTextContents(), ["Kubernetes interview"]);
    await page.getByPlaceholder("Search conversations...").fill("zebra");
    assert.equal(await page.getByTestId("history-no-results").locator("p").first().textContent(), "No results for \"zebra\"");
    await page.getByPlaceholder("Search conversations...").fill("");
    await page.locator("[data-testid=conversation-row]", { hasText: "Screen check" }).locator("button").first().click();
    await page.waitForFunction(() => window.__vornMock.calls.some((c) => c.cmd === "close_input_history_window"));
    const sent = await page.evaluate(() => window.__vornMock.calls.find((c) => c.cmd === "plugin:event|emit_to").args);
    assert.equal(sent.target, "input");
    assert.equal(sent.event, "conversationhistory:selected");
    assert.equal(sent.payload.id, "c");
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("suggestions page shows its empty state", async () => {
    const page = await open("suggestions", "#/suggestions", "SuggestionsWindow", { width: 360, height: 420 });
    await page.getByTestId("suggestions-empty").waitFor();
    assert.match(await page.getByTestId("suggestions-empty").textContent(), /No suggestions for now/);
    await shoot(page, "suggestions-empty");
    await page.close();
  });

  it("transcript window groups finals into a bubble", async () => {
    const page = await open("listentranscript", "#/listentranscript", "ListenTranscriptWindow", { width: 400, height: 420 });
    await page.evaluate(() => {
      window.__vornMock.emitNative("realtime:connected");
      window.__vornMock.emitNative("realtime:transcript-final", { text: "first part", isFinal: true });
      window.__vornMock.emitNative("realtime:transcript-final", { text: "second part", isFinal: true });
    });
    await page.waitForFunction(() => document.querySelector("[data-testid=transcript-bubble]")?.textContent === "first part second part");
    await shoot(page, "listen-transcript");
    await page.close();
  });
});
