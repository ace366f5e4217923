// The real app under the rig, the way a user meets it: the launcher bar in "main" opens Listen, a session
// runs against the stand-in backend and realtime provider with sound from the rig's microphone, the
// transcript, the detected question and its streamed answer show, and after the stop the session is in
// the conversation history and its note in the notes store. A second session: the rail's transcript,
// closed and opened again, still shows what was said; closing Listen mid-session ends the session as
// Stop does, its note included.
// Usage: node listen_journey.e2e.mjs <app binary> <journey servers binary> <screenshot folder>
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { AppProcess, MicFeed, onePagePdf, runE2e, screenShotsInEachLanguage, startJourneyServers, until, userMovesMain } from './webdriver.mjs';

const [app, serversBinary, shots] = process.argv.slice(2);

const QUESTION_TEXT = 'So tell me, how would you scale a Postgres database?';
const ANSWER = 'Start with read replicas for query load, then partition large tables and add a cache such as Redis.';

// The CV and one context document, as the native file dialog will answer them.
const work = mkdtempSync(join(tmpdir(), 'vorn-journey-'));
const [cvFile, briefFile] = [join(work, 'CV.pdf'), join(work, 'Brief.pdf')];
const appProcess = new AppProcess();
const mic = new MicFeed();
let servers;
const step = (what) => console.log(`journey: ${what}`);

async function prepare() {
  mkdirSync(shots, { recursive: true });
  writeFileSync(cvFile, onePagePdf('Ada Lovelace, backend engineer'));
  writeFileSync(briefFile, onePagePdf('Interview with the platform team'));
  writeFileSync(join(work, 'answers'), `${cvFile}\n${briefFile}\n`);
  process.env.VORN_TEST_DIALOG_ANSWERS = join(work, 'answers');
  servers = await startJourneyServers(serversBinary);
}

function cleanup() {
  mic.stop();
  servers?.stop();
  rmSync(work, { recursive: true, force: true });
}

await runE2e('listen journey end-to-end', async (run) => {
  const { driver } = run;
  await driver.newSession(app, ['--automation']);
  // The screen as the user sees it, in English and in French, once every shown page has painted what it
  // now holds: a composited screen may still show a frame or two older than the page.
  const shot = (name) => screenShotsInEachLanguage(driver, shots, name);

  // The launcher bar.
  step('the launcher bar');
  const main = await driver.launcherBar();
  await appProcess.find();
  run.appPid = appProcess.pid;
  // Near the top of the screen, where the windows docked under it land beside each other.
  await userMovesMain(driver, appProcess.launcher, 700, 40);
  await shot('journey-launcher');

  // Listen, opened from the launcher's own button.
  step('open Listen');
  await driver.click('[data-view="HUB"] button[aria-label="Listen"]');
  const listen = await driver.windowLabelled('listen');
  await until('the Listen view', () => driver.present('[data-testid="listen-start"]'));
  await until('"listen" shown', async () => (await driver.run('return document.visibilityState')) === 'visible');
  await driver.switchTo(main);
  await until('the launcher showing Listen open', async () =>
    (await driver.run(`return document.querySelector('button[aria-label="Listen"]').getAttribute('aria-pressed')`)) === 'true');

  // Before the session: the CV and a context document through the rail's context panel.
  step('the context panel');
  const rail = await driver.windowLabelled('listenrail');
  await until('the rail', () => driver.present('button[aria-label="Context"]'));
  await driver.click('button[aria-label="Context"]');
  await until('the context panel', () => driver.present('[data-testid="context-cv"]'));
  await driver.click('[data-testid="context-cv"]');
  const decoded = (css) => driver.run(`const img = document.querySelector(arguments[0]); return Boolean(img && img.complete && img.naturalWidth > 0)`, [css]);
  await until('the stored CV with its thumbnail', async () =>
    (await driver.run(`return document.querySelector('[data-testid="context-cv"]').getAttribute('aria-pressed')`)) === 'true' &&
    decoded('[data-testid="context-cv"] img'));
  await driver.click('[data-testid="context-add-attachment"]');
  await until('the document chip with its thumbnail', async () =>
    (await driver.text('[data-testid="context-attachment"]')) === 'Brief.pdf' && decoded('[data-testid="context-attachment"] img'));
  assert.match(await driver.result('get_resume_context'), /Ada Lovelace, backend engineer[\s\S]*Interview with the platform team/);
  await shot('journey-rail-context');
  await driver.click('[data-testid="context-attachment"] button[aria-label="Remove"]');
  await until('the chip removed', async () => !(await driver.present('[data-testid="context-attachment"]')));
  assert.deepEqual(await driver.result('get_context_attachments'), []);

  // The rail's transcript panel, open before the session as the user would have it.
  step('the rail transcript panel');
  await driver.click('button[aria-label="Transcript"]');
  await until('the transcript panel', () => driver.present('[data-testid="rail-transcript"]'));

  // Start: the page mints a session through the backend; the provider hears the rig's microphone.
  step('start');
  await driver.switchTo(listen);
  mic.start();
  await driver.click('[data-testid="listen-start"]');
  await until('"Vorn listening..."', async () => (await driver.text('[data-testid="listen-status"]')) === 'Vorn listening...');
  await until('the question', async () => (await driver.text('[data-testid="listen-question"]'))?.includes('scale a Postgres database'));
  await until('the whole answer', async () =>
    (await driver.text('[data-testid="listen-answer"]'))?.includes('such as Redis.') && !(await driver.present('[data-testid="answer-caret"]')));
  const answerShown = await driver.text('[data-testid="listen-answer"]');
  for (const words of ['read replicas', 'partition large tables', 'such as Redis.']) assert.ok(answerShown.includes(words), answerShown);
  await shot('journey-listen-answer');

  await driver.switchTo(rail);
  await until('the transcript bubble', async () => (await driver.text('[data-testid="transcript-bubble"]')) === QUESTION_TEXT);
  await shot('journey-rail-transcript');

  // Stop.
  step('stop');
  await driver.switchTo(listen);
  await driver.click('[data-testid="listen-stop"]');
  await until('"Ready"', async () => (await driver.text('[data-testid="listen-status"]')) === 'Ready');
  mic.stop();
  const closes = () => servers.lines.filter((l) => 'closed' in l).length;
  await until('the provider seeing the session closed', () => closes() === 1);

  // The session in the rail's conversation history, opened read-only.
  step('the history');
  await driver.switchTo(rail);
  await driver.click('button[aria-label="Conversation history"]');
  await until('the session in the history', async () => (await driver.text('[data-testid="conversation-row"]'))?.includes('Postgres'));
  await shot('journey-history');
  await driver.click('[data-testid="conversation-row"] button');
  await until('the stored answer', async () => (await driver.text('[data-testid="listen-conversation-readonly"]'))?.includes('such as Redis.'));
  await shot('journey-history-session');

  // The stores, as the native side has them.
  step('the stores');
  const conversations = await driver.result('get_conversations', { conversationType: 'listen' });
  assert.equal(conversations.length, 1, JSON.stringify(conversations));
  const stored = await driver.result('get_conversation', { id: conversations[0].id });
  assert.deepEqual(
    stored.messages.map((m) => [m.role, m.content]),
    [['user', stored.messages[0].content], ['assistant', ANSWER]],
  );
  assert.match(stored.messages[0].content, /scale a Postgres database/);

  const notes = await until('the session note', async () => {
    const list = await driver.result('get_automatic_notes');
    return list.length > 0 && list;
  });
  assert.equal(notes.length, 1);
  const [note] = notes;
  assert.equal(note.title, 'Scaling Postgres');
  assert.equal(note.content, '<p>Replicas, partitions and a cache.</p>');
  assert.equal(note.transcript, `USER: So tell me,\nUSER: how would you scale a Postgres database?`);
  assert.ok(note.duration >= 1, `duration ${note.duration}`);
  assert.ok(Math.abs(note.createdAt - servers.startedAt) < 120000, `createdAt ${note.createdAt}`);
  const db = join(process.env.XDG_DATA_HOME, 'com.vorn.app', 'notes.db');
  assert.equal(execFileSync('sqlite3', [db, 'SELECT title FROM notes'], { encoding: 'utf8' }).trim(), 'Scaling Postgres');

  // The stand-in provider played the whole script.
  const seen = servers.played();
  assert.ok(seen.includes('transcript') && seen.includes('answer'), JSON.stringify(seen));

  // A second session; the rail's transcript, closed and opened again mid-session, keeps its lines.
  step('a second session');
  await driver.switchTo(listen);
  mic.start();
  await driver.click('[data-testid="listen-start"]');
  await until('"Vorn listening..." again', async () => (await driver.text('[data-testid="listen-status"]')) === 'Vorn listening...');
  // The answer makes Listen change its own height; the rail beside it follows.
  await until('the provider playing the second answer', () => servers.played().filter((p) => p === 'answer').length === 2);
  await until('the second answer', async () =>
    (await driver.text('[data-testid="listen-answer"]'))?.includes('such as Redis.') && !(await driver.present('[data-testid="answer-caret"]')));
  const frameOf = async (label) => ({
    ...await driver.result('plugin:window|outer_position', { label }),
    ...await driver.result('plugin:window|inner_size', { label }),
  });
  await driver.switchTo(rail);
  const bothFrames = async () => [await frameOf('listen'), await frameOf('listenrail')];
  await driver.click('button[aria-label="Transcript"]');
  const bubbles = () => driver.run(`return [...document.querySelectorAll('[data-testid="transcript-bubble"]')].map((b) => b.textContent)`);
  await until('the new session in the rail transcript', async () => (await bubbles()).includes(QUESTION_TEXT));
  await until('the transcript panel as tall as Listen, beside it', async () => {
    const [l, r] = await bothFrames();
    return r.height === l.height && r.y === l.y && r.x + r.width + 10 === l.x;
  });
  const heard = await bubbles();
  await driver.click('button[aria-label="Transcript"]');
  await until('the transcript panel closed', async () => !(await driver.present('[data-testid="rail-transcript"]')));
  await until('the compact rail centred beside Listen', async () => {
    const [l, r] = await bothFrames();
    return r.width === 48 && Math.abs(r.y + r.height / 2 - (l.y + l.height / 2)) <= 1 && r.x + r.width + 10 === l.x;
  });
  await driver.click('button[aria-label="Transcript"]');
  await until('the transcript panel again', () => driver.present('[data-testid="rail-transcript"]'));
  assert.deepEqual(await bubbles(), heard, 'the lines said before the panel opened again');
  await shot('journey-rail-transcript-reopened');

  // Closing Listen from the launcher while the session runs: the session ends with its note.
  step('close Listen mid-session');
  await driver.switchTo(main);
  await driver.click('[data-view="HUB"] button[aria-label="Listen"]');
  await until('the provider seeing the second session closed', () => closes() === 2);
  await until('the launcher showing Listen closed and not live', async () =>
    (await driver.run(`return document.querySelector('button[aria-label="Listen"]').getAttribute('aria-pressed')`)) === 'false');
  await driver.switchTo(listen);
  await until('"listen" hidden', async () => (await driver.run('return document.visibilityState')) === 'hidden');
  mic.stop();
  await until('the second session note', async () => (await driver.result('get_automatic_notes')).length === 2);
  await shot('journey-listen-closed');
}, { prepare, cleanup });
