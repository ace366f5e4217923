import assert from "node:assert/strict";
import { fileURLToPath } from "node:url";
import { before, describe, it } from "node:test";
import { browserPerFile, coveredControls, openView, toastsShown } from "./harness.mjs";

const SHOTS = fileURLToPath(new URL("../test-results/", import.meta.url));
const IMAGE = "data:image/jpeg;base64,/9j/4AAQSkZJRgABAQ==";
const ANSWERS = {
  get_auth_state: { isAuthenticated: true, token: "tok" },
  get_permissions_status: { screen: "granted", accessibility: "granted", platform: "linux" },
  capture_screen: IMAGE,
  create_conversation: { id: "vis-1", title: "t", createdAt: 1, updatedAt: 1, type: "vision", messages: [] },
  add_message: { id: "m", role: "assistant", content: "", timestamp: 1, type: "vision" },
};
const ANALYSIS = [
  "Your editor shows a failing **TypeScript** build.",
  "",
  "- `src/app.ts` line 12: `Property 'id' does not exist on type 'User'`",
  "- The terminal below runs `npm run build`",
  "- The loop costs",
  "",
  "$$O(n^2)$$",
  "",
  "```ts\ninterface User { id: string; name: string }\n```",
  "",
  "Add the field to the interface and build again.",
].join("\n");

const shared = browserPerFile(SHOTS);

// Every test starts from a Vision window never used before: the pages of a browser share local storage.
async function open(language = "en") {
  const page = await openView(shared.context, shared.origin,
    { label: "context", route: "#/context", view: "ContextWindow", size: { width: 460, height: 480 }, answers: ANSWERS, language });
  const used = await page.evaluate(() => ["vision-last-response", "vorn_vision_analyze_mode"].some((k) => localStorage.getItem(k) !== null));
  if (!used) return page;
  await page.evaluate(() => ["vision-last-response", "vorn_vision_analyze_mode"].forEach((k) => localStorage.removeItem(k)));
  await page.close();
  return open(language);
}
const calls = (page, cmd) => page.evaluate((c) => window.__vornMock.calls.filter((x) => x.cmd === c).map((x) => x.args), cmd);
const waitFor = (page, fn, arg) => page.waitForFunction(fn, arg);
const toWindow = (page, event, payload) => page.evaluate(([e, p]) => window.__vornMock.emitNative(e, p, "context"), [event, payload]);
const shoot = async (page, name) => {
  await page.evaluate(() => (document.body.style.background = "#1f2430"));
  await page.screenshot({ path: `${SHOTS}${name}.png` });
};

/** The analysis command streams `text` to its window and then resolves, as the native one does. */
const streamAnalysis = (page, text) => page.evaluate((t) => {
  window.__vornMock.answer("stream_vision_chat", async () => {
    for (let i = 0; i < t.length; i += 30) window.__vornMock.emitNative("text-chat-chunk", t.slice(i, i + 30), "context");
    window.__vornMock.emitNative("text-chat-end", { success: true, usage: null, model: null }, "context");
    return null;
  });
}, text);

describe("Vision", () => {
  it("analyses the screen in Auto mode, hands it to Listen, and answers a follow-up about it", async () => {
    const page = await open();
    await page.getByTestId("chat-empty").waitFor();
    await shoot(page, "vision-on-question-en");
    assert.deepEqual(await calls(page, "capture_screen"), []);

    await streamAnalysis(page, ANALYSIS);
    await page.locator("[data-mode=auto]").click();
    await waitFor(page, () => document.querySelector("[data-testid=chat-message] .katex") && document.querySelector("[data-testid=chat-message] code span[style]"));
    const [analysis] = await calls(page, "stream_vision_chat");
    assert.equal(analysis.imageData, IMAGE);
    assert.equal(analysis.token, "tok");
    assert.match(analysis.prompt, /^Analyze the screenshot and act per the rules\./);
    assert.equal("maxTokens" in analysis, false);
    await waitFor(page, () => window.__vornMock.calls.some((c) => c.cmd === "update_listen_context"));
    assert.deepEqual(await calls(page, "update_listen_context"), [{ context: { screenContext: ANALYSIS } }]);
    await waitFor(page, () => window.__vornMock.calls.some((c) => c.cmd === "add_message"));
    const [created] = await calls(page, "create_conversation");
    assert.deepEqual([created.conversationType, created.initialMessage.type], ["vision", "vision"]);
    assert.equal(await page.getByTestId("chat-status").textContent(), "Ready");
    await shoot(page, "vision-analysis-en");

    const box = page.getByTestId("chat-textarea");
    await box.fill("How do I fix line 12?");
    await box.press("Enter");
    await waitFor(page, () => window.__vornMock.calls.some((c) => c.cmd === "stream_chat"));
    const [followUp] = await calls(page, "stream_chat");
    assert.deepEqual(followUp, {
      token: "tok", model: "gpt-5.6", feature: "vision",
      messages: [{ role: "assistant", content: ANALYSIS }, { role: "user", content: "How do I fix line 12?" }],
    });
    // Replies to the follow-up: no new screenshot is taken.
    await toWindow(page, "text-chat-chunk", "Add `id: string` to `User`.");
    await toWindow(page, "text-chat-end", { success: true, usage: { total_tokens: 40 }, model: "gpt-5.6" });
    await waitFor(page, () => document.querySelectorAll("[data-testid=chat-message]").length === 3);
    assert.equal((await calls(page, "capture_screen")).length, 1);
    await shoot(page, "vision-followup-en");
    // The same view once the user has chosen French in the settings.
    await page.evaluate(() => new BroadcastChannel("vorn-settings-sync").postMessage({ type: "language-change", language: "fr" }));
    await waitFor(page, () => document.querySelector("[data-testid=chat-status]")?.textContent === "Prêt");
    await shoot(page, "vision-followup-fr");
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("shows the analysis failure's text, and in French", async () => {
    const page = await open("fr");
    await page.getByTestId("chat-empty").waitFor();
    await shoot(page, "vision-on-question-fr");
    await page.evaluate(() => window.__vornMock.fail("stream_vision_chat", "UNAUTHORIZED (401)"));
    const box = page.getByTestId("chat-textarea");
    await box.fill("Qu'est-ce que cette erreur ?");
    await box.press("Enter");
    await waitFor(page, () => document.querySelector("[data-testid=chat-message][data-from=assistant]")?.textContent.includes("session"));
    assert.deepEqual(await page.locator("[data-testid=chat-message]").allTextContents(),
      ["MOIQu'est-ce que cette erreur ?", "Votre session a expiré. Veuillez vous reconnecter."]);
    assert.equal((await calls(page, "stream_vision_chat"))[0].prompt, "Qu'est-ce que cette erreur ?");

    await page.evaluate(() => sessionStorage.removeItem("vision-lock-timestamp"));
    await streamAnalysis(page, "Un éditeur avec une erreur **TypeScript** :\n\n- ligne 12 : `id` manque\n\nAjoutez le champ.");
    await page.getByTestId("vision-refresh").click();
    await waitFor(page, () => document.querySelector("[data-testid=chat-message]")?.textContent.includes("Ajoutez le champ."));
    await shoot(page, "vision-analysis-fr");
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  for (const [language, warning] of [
    ["en", "Allow Vorn to capture the screen in your desktop's privacy settings"],
    ["fr", "Autorisez Vorn à capturer l'écran dans les réglages de confidentialité de votre bureau"],
  ]) {
    it(`waits in Auto mode with the screen recording warning when capture is not granted (${language})`, async () => {
      const page = await open(language);
      await page.evaluate(() => window.__vornMock.answer("get_permissions_status", { screen: "denied", accessibility: "granted", platform: "linux" }));
      await page.locator("[data-mode=auto]").click();
      await page.getByText(warning, { exact: false }).waitFor();
      assert.deepEqual(await calls(page, "capture_screen"), []);
      await page.getByTestId("vision-waiting").waitFor();
      assert.deepEqual(await coveredControls(page), { toasts: 1, covered: [] });
      await toastsShown(page);
      await shoot(page, `vision-permission-${language}`);
      await page.close();
    });
  }
});
