// Every state of the Listen view and its rail, photographed in French and English, light and dark, over a
// mid-grey desktop.
import assert from "node:assert/strict";
import { fileURLToPath } from "node:url";
import { describe, it } from "node:test";
import { browserPerFile, openView } from "./harness.mjs";

const SHOTS = fileURLToPath(new URL("../test-results/listen-states/", import.meta.url));
const ANSWERS = {
  get_microphone_status: "granted",
  get_auth_state: { isAuthenticated: true, token: "tok" },
  create_conversation: { id: "c1", title: "t", createdAt: 1, updatedAt: 1, type: "listen", messages: [] },
  get_listen_rail_target_rect: { x: 0, y: 0, width: 800, height: 600 },
  get_conversations: [{
    id: "s1", title: "Scaling Postgres", conversationType: "listen", createdAt: 1, updatedAt: 2,
    messages: [{ role: "user", content: "How would you scale **Postgres**?", type: "audio", timestamp: 1 }],
  }],
};
const ANSWER = "Start with the basics:\n- Read replicas for query load\n- Partition large tables\n- Add a cache such as Redis\nThen measure again.";
const TRANSLATED = "**ORIGINAL_QUESTION:** How would you scale Postgres?\n**ORIGINAL_ANSWER:**\n- Read replicas\n- Partitions\n**TRANSLATED_QUESTION:** Comment feriez-vous évoluer Postgres ?\n**TRANSLATED_ANSWER:**\n- Réplicas en lecture\n- Partitions";

const shared = browserPerFile(SHOTS);

const native = (page, event, payload, target) => page.evaluate(([e, p, t]) => window.__vornMock.emitNative(e, p, t), [event, payload, target]);
const desktop = (page) => page.evaluate(() => (document.body.style.background = "#808080"));

for (const language of ["fr", "en"]) for (const scheme of ["light", "dark"]) {
  describe(`Listen states in ${language}, ${scheme}`, () => {
    it("idle, listening, paused, answering, answered, translated, failed", async () => {
      const page = await openView(shared.context, shared.origin, { label: "listen", route: "#/listen", view: "ListenWindow", size: { width: 600, height: 460 }, answers: ANSWERS, language, scheme });
      await desktop(page);
      const shot = (name) => page.screenshot({ path: `${SHOTS}listen-${name}-${language}-${scheme}.png` });
      await shot("idle");
      await page.getByTestId("listen-start").click();
      await native(page, "realtime:connected");
      await page.getByTestId("listen-stop").waitFor();
      await native(page, "realtime:mic-level", 0.6);
      await shot("listening");
      await page.locator("[data-testid=listen-stop]").locator("xpath=preceding::button[1]").click();
      await page.waitForFunction(() => window.__vornMock.calls.some((c) => c.cmd === "pause_realtime_session"));
      await shot("paused");
      await page.locator("[data-testid=listen-stop]").locator("xpath=preceding::button[1]").click();
      await page.waitForFunction(() => window.__vornMock.calls.some((c) => c.cmd === "resume_realtime_session"));
      await native(page, "realtime:answer-start", { question: "How would you scale a Postgres database?" });
      await native(page, "realtime:answer-chunk", { accumulated: ANSWER.slice(0, 60), question: "q" });
      await page.getByTestId("answer-caret").waitFor();
      await page.locator("[data-testid=listen-answer] li").first().waitFor();
      await shot("answering");
      await native(page, "realtime:answer-end", { answer: ANSWER, question: "How would you scale a Postgres database?" });
      await page.locator("[data-testid=listen-answer] li").nth(2).waitFor();
      await shot("answered");
      await native(page, "listenrail:translate-action", { type: "select", language: "fr" });
      await page.getByTestId("listen-translation").waitFor();
      await native(page, "realtime:answer-end", { answer: TRANSLATED, question: "How would you scale Postgres?" });
      await page.getByTestId("listen-translation").locator("li").first().waitFor();
      await shot("translated");
      await native(page, "listenrail:translate-action", { type: "disable" });
      await page.getByTestId("listen-translation").waitFor({ state: "detached" });
      await native(page, "realtime:answer-error", "network timeout");
      await page.waitForFunction(() => !document.querySelector("[data-testid=answer-caret]"));
      await shot("answer-error");
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    // A rail as short as a small Listen window: the language list scrolls inside the panel, to its last one.
    it("the rail's language list in a short rail", async () => {
      const rail = await openView(shared.context, shared.origin, { label: "listenrail", route: "#/listenrail", view: "ListenRailWindow", size: { width: 420, height: 230 }, answers: ANSWERS, language, scheme });
      await desktop(rail);
      await rail.locator("nav button").nth(4).click();
      await rail.getByTestId("rail-translate").waitFor();
      const last = rail.getByTestId("translate-languages").locator("button").last();
      await last.scrollIntoViewIfNeeded();
      const [panel, list, button] = await Promise.all([rail.getByTestId("rail-panel"), rail.getByTestId("translate-languages"), last].map((l) => l.boundingBox()));
      assert.ok(list.y + list.height <= panel.y + panel.height + 0.5, "the list stays within its panel");
      assert.ok(button.y >= list.y - 0.5 && button.y + button.height <= list.y + list.height + 0.5, "the last language can be reached");
      await rail.screenshot({ path: `${SHOTS}rail-translate-short-${language}-${scheme}.png` });
      await rail.close();
    });

    it("the rail: compact, transcript, translate, history, context", async () => {
      const rail = await openView(shared.context, shared.origin, { label: "listenrail", route: "#/listenrail", view: "ListenRailWindow", size: { width: 800, height: 600 }, answers: ANSWERS, language, scheme });
      await desktop(rail);
      const shot = (name) => rail.screenshot({ path: `${SHOTS}rail-${name}-${language}-${scheme}.png` });
      await shot("compact");
      await native(rail, "realtime:connected");
      await native(rail, "realtime:transcript-final", { text: "So tell me, how would you scale a Postgres database?", isFinal: true });
      const buttons = rail.locator("nav button");
      await buttons.nth(1).click();
      await rail.getByTestId("rail-transcript").waitFor();
      await shot("transcript");
      await buttons.nth(4).click();
      await rail.getByTestId("rail-translate").waitFor();
      await shot("translate");
      await buttons.nth(3).click();
      await rail.getByTestId("conversation-row").first().waitFor();
      await shot("history");
      await native(rail, "realtime:disconnected");
      await buttons.nth(2).click();
      await rail.getByTestId("rail-context").waitFor();
      await shot("context");
      assert.deepEqual(rail.errors, []);
      await rail.close();
    });
  });
}
