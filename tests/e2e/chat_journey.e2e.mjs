// Ask and Vision in the real app under the rig: while a Listen session hears the rig's microphone, an Ask
// question with the Listen context reaches the stand-in backend with the live transcript, and a Vision
// question captures the rig's screen, sends it as a JPEG and streams the analysis back.
// Usage: node chat_journey.e2e.mjs <app binary> <journey servers binary> <screenshot folder>
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { AppProcess, MicFeed, runE2e, screenShotsInEachLanguage, startJourneyServers, until, userMovesMain } from './webdriver.mjs';

const [app, serversBinary, shots] = process.argv.slice(2);
const appProcess = new AppProcess();
const mic = new MicFeed();
let servers;
const step = (what) => console.log(`chat journey: ${what}`);

async function prepare() {
  mkdirSync(shots, { recursive: true });
  servers = await startJourneyServers(serversBinary);
}

function cleanup() {
  mic.stop();
  servers?.stop();
}

await runE2e('Ask and Vision end-to-end', async (run) => {
  const { driver } = run;
  await driver.newSession(app, ['--automation']);
  // Types into the chat's field the way React hears typing, then presses the send button.
  const ask = async (question) => {
    await driver.run(`const box = document.querySelector('[data-testid="chat-textarea"]');
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(box, arguments[0]);
      box.dispatchEvent(new Event('input', { bubbles: true }));`, [question]);
    // The field's text and the view's own words tell a field that lost the typing from a busy view.
    await until('the send button enabled', () => driver.run(`return !document.querySelector('[data-testid="chat-send"]').disabled`))
      .catch(async (e) => {
        const seen = await driver.run(`return [document.querySelector('[data-testid="chat-textarea"]')?.value,
          document.querySelector('[data-testid="view"]')?.innerText.slice(0, 300)]`);
        throw new Error(`${e.message}; the field holds ${JSON.stringify(seen[0])}, the view shows ${JSON.stringify(seen[1])}`);
      });
    await driver.click('[data-testid="chat-send"]');
  };
  const reported = (key) => servers.lines.filter((l) => key in l).map((l) => l[key]);

  step('the launcher bar');
  const main = await driver.launcherBar();
  await appProcess.find();
  run.appPid = appProcess.pid;
  // Near the top of the screen, where the windows docked under it land beside each other.
  await userMovesMain(driver, appProcess.launcher, 700, 40);

  step('a Listen session hears the question');
  await driver.click('[data-view="HUB"] button[aria-label="Listen"]');
  await driver.windowLabelled('listen');
  await until('the Listen view', () => driver.present('[data-testid="listen-start"]'));
  mic.start();
  await driver.click('[data-testid="listen-start"]');
  await until('the question', async () => (await driver.texts('[data-testid="listen-question"]'))?.includes('scale a Postgres database'));

  step('Ask with the Listen context');
  await driver.switchTo(main);
  await driver.click('[data-view="HUB"] button[aria-label="Ask"]');
  await driver.windowLabelled('input');
  await until('the Ask view', () => driver.present('[data-testid="chat-textarea"]'));
  assert.equal(await driver.run(`return document.querySelector('[data-testid="listen-context-toggle"]').getAttribute('aria-pressed')`), 'true');
  await ask('What should I say next?');
  await until('the Ask answer', async () => (await driver.texts('[data-testid="chat-message"][data-from="assistant"]')).includes('are not enough.'));
  const [messages] = reported('ask');
  assert.equal(messages[0].role, 'system');
  assert.match(messages[0].content, /Recent live transcript:\n[\s\S]*how would you scale a Postgres database\?/);
  assert.deepEqual(messages.slice(1), [{ role: 'user', content: 'What should I say next?' }]);
  await screenShotsInEachLanguage(driver, shots, 'chat-journey-ask');

  step('Vision on question');
  await driver.switchTo(main);
  await driver.click('[data-view="HUB"] button[aria-label="Vision"]');
  await driver.windowLabelled('context');
  await until('the Vision view', () => driver.present('[data-testid="chat-textarea"]'));
  await ask('What is on my screen?');
  await until('the analysis', async () => (await driver.texts('[data-testid="chat-message"][data-from="assistant"]')).includes('waiting for input.'));
  const [vision] = reported('vision');
  assert.equal(vision.prompt, 'What is on my screen?');
  assert.equal(vision.jpeg, true);
  assert.ok(vision.length > 1000, `image of ${vision.length} characters`);
  assert.deepEqual(reported('vision').length, 1);
  assert.equal(await driver.texts('[data-testid="chat-message"][data-from="user"]'), 'MEWhat is on my screen?');
  await screenShotsInEachLanguage(driver, shots, 'chat-journey-vision');

  step('the stores');
  const kinds = (type) => driver.result('get_conversations', { conversationType: type });
  const [askStored] = await until('the Ask conversation', async () => {
    const list = await kinds('ask');
    return list.length === 1 && list;
  });
  const askMessages = (await driver.result('get_conversation', { id: askStored.id })).messages;
  assert.deepEqual(askMessages.map((m) => [m.role, m.type]), [['user', 'text'], ['assistant', 'text']]);
  const [visionStored] = await until('the Vision conversation', async () => {
    const list = await kinds('vision');
    const stored = list.length === 1 && await driver.result('get_conversation', { id: list[0].id });
    return stored?.messages?.length === 2 && [stored];
  });
  assert.deepEqual(visionStored.messages.map((m) => [m.role, m.content]),
    [['user', 'What is on my screen?'], ['assistant', 'A terminal on a dark desktop, waiting for **input**.']]);
  const context = await driver.result('get_listen_context');
  assert.equal(context.screenContext, 'A terminal on a dark desktop, waiting for **input**.');
}, { prepare, cleanup });
