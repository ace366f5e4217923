// The real app under the rig loses its one shared web process in the middle of a Listen session, as when
// the engine's GPU thread crashes in the software GL driver: every window loads again, and the user finds
// the session still running with what was said and answered, the answers given while no page was there in
// the session's one conversation, and the words just typed into a note in that note.
// Usage: node web_process_crash.e2e.mjs <app binary> <journey servers binary> <screenshot folder>
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  AppProcess, Driver, MicFeed, openListenWithTranscript, openManualNotes, painted, runE2e, screenShot, startJourneyServers, until, webProcesses,
} from './webdriver.mjs';

const [app, serversBinary, shots] = process.argv.slice(2);

const QUESTION_TEXT = 'So tell me, how would you scale a Postgres database?';
const ANSWER = 'Start with read replicas for query load, then partition large tables and add a cache such as Redis.';
// What the stand-in provider says on its "session" command: numbered lines, each followed by an answer.
const LATER = ['t0 ', 't1 '];

const appProcess = new AppProcess();
const mic = new MicFeed();
let servers;
const step = (what) => console.log(`journey: ${what}`);

async function prepare() {
  mkdirSync(shots, { recursive: true });
  servers = await startJourneyServers(serversBinary);
}

function cleanup() {
  mic.stop();
  servers?.stop();
}

// A real fault in a web process's main thread, as a crash in the GL driver is: a SIGSEGV sent with kill is
// taken by the engine's own signal handler, and the process lives on.
const crash = (pid) => execFileSync('gdb', ['-p', String(pid), '-batch', '-nx', '-ex', 'set $pc = 0', '-ex', 'detach'], { stdio: 'ignore' });

// Whether process `pid` still runs (a zombie has ended).
const running = (pid) => {
  try {
    return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
};

// Keys typed into an element as the user types them (WebDriver's element send keys).
async function type(driver, css, text) {
  const element = await driver.find(css);
  await driver.call('POST', `${driver.session}/element/${element}/value`, { text });
}

let first;
await runE2e('web process crash end-to-end', async (run) => {
  let { driver } = run;
  await driver.newSession(app, ['--automation']);
  await driver.launcherBar();
  await appProcess.find();
  run.appPid = appProcess.pid;
  appProcess.moveLauncher(700, 40);

  step('a live session with its question answered');
  const { listen, rail } = await openListenWithTranscript(driver);
  await driver.switchTo(listen);
  mic.start();
  await driver.click('[data-testid="listen-start"]');
  await until('"Vorn listening..."', async () => (await driver.text('[data-testid="listen-status"]')) === 'Vorn listening...');
  await until('the whole answer', async () =>
    (await driver.text('[data-testid="listen-answer"]'))?.includes('such as Redis.') && !(await driver.present('[data-testid="answer-caret"]')));
  await until('the first answer stored', async () => (await driver.result('get_conversations', { conversationType: 'listen' })).length === 1);
  await driver.switchTo(rail);
  await until('the transcript bubble', async () => (await driver.text('[data-testid="transcript-bubble"]')) === QUESTION_TEXT);

  // Opened once the answer is in: a window that covers Listen whole holds back its frames.
  step('a note open in the notes window');
  await driver.windowLabelled('main');
  await openManualNotes(driver, appProcess);
  const note = await driver.result('create_note', { title: 'Crash plan', content: '<p>Kept</p>', noteType: 'manual', status: 'ready' });
  const card = `[data-testid="note-card"][data-note-id="${note.id}"]`;
  await until('its card', () => driver.present(card));
  await driver.click(card);
  await until('the note editor', () => driver.present(`[data-testid="note-detail"][data-note-id="${note.id}"] [data-testid="note-editor"]`));

  step('words typed into the note, and the web process gone before they are saved');
  await type(driver, '[data-testid="note-editor"]', ' and typed just now');
  const before = webProcesses(appProcess.pid);
  assert.ok(before.length > 0, 'the app runs web processes');
  for (const pid of before) crash(pid);
  // The provider goes on talking, and answering, while the pages load again.
  servers.command('session 2 300 1 3');

  step('every window loaded again');
  await until('new web processes', () => {
    const now = webProcesses(appProcess.pid);
    return now.length > 0 && now.every((pid) => !before.includes(pid));
  });
  first = driver;
  driver = run.driver = await Driver.attach(appProcess.pid);
  await until('the provider done with the later lines', () => servers.played().includes('session'));

  step('the notes window shows the note again with the words typed before the crash, and stores them');
  await driver.windowLabelled('notes');
  await until('the typed words in the editor', async () => (await driver.text('[data-testid="note-editor"]'))?.includes('and typed just now'));
  await until('the typed words stored', async () => (await driver.result('get_notes')).some((n) => n.id === note.id && n.content.includes('and typed just now')));

  await driver.result('close_notes_window');

  await driver.windowLabelled('listen');
  await until('Listen still listening', async () => (await driver.text('[data-testid="listen-status"]')) === 'Vorn listening...');
  await until('Listen showing the latest answer', async () => (await driver.text('[data-testid="listen-answer"]'))?.length > 0 &&
    !(await driver.present('[data-testid="answer-caret"]')));
  await driver.windowLabelled('main');
  await driver.launcherBarEntered();
  await painted(driver);
  await driver.windowLabelled('listen');
  await painted(driver);
  screenShot(join(shots, 'web-process-crash-listen.png'));

  // The rail's open panel is the page's own choice: the reloaded rail may show it closed.
  await driver.windowLabelled('listenrail');
  await until('the rail', () => driver.present('button[aria-label="Transcript"]'));
  if (!(await driver.present('[data-testid="rail-transcript"]'))) await driver.click('button[aria-label="Transcript"]');
  await until('the rail transcript', () => driver.present('[data-testid="rail-transcript"]'));
  const bubbles = () => driver.run(`return [...document.querySelectorAll('[data-testid="transcript-bubble"]')].map((b) => b.textContent).join(' ')`);
  await until('the rail showing what was said before and after', async () => {
    const said = await bubbles();
    return said.includes(QUESTION_TEXT) && LATER.every((line) => said.includes(line));
  });

  step('the answers, each stored once in the session\'s one conversation');
  let seen = [];
  const listenConversations = async () => {
    const list = await driver.result('get_conversations', { conversationType: 'listen' });
    seen = [];
    for (const { id } of list) {
      const stored = await driver.result('get_conversation', { id });
      seen.push(stored.messages.filter((m) => m.role === 'assistant').map((m) => m.content));
    }
    return seen;
  };
  await until('three answers stored', async () => (await listenConversations()).flat().length >= 3).catch((e) => {
    throw new Error(`${e.message}: ${JSON.stringify(seen)}`);
  });
  assert.equal(seen.length, 1, JSON.stringify(seen));
  const [answered] = seen;
  assert.equal(answered.length, 3, JSON.stringify(answered));
  assert.equal(answered[0], ANSWER);

  step('stop: the session note has the whole transcript');
  await driver.windowLabelled('listen');
  await driver.click('[data-testid="listen-stop"]');
  await until('"Ready"', async () => (await driver.text('[data-testid="listen-status"]')) === 'Ready');
  mic.stop();
  const [sessionNote] = await until('the session note', async () => {
    const list = await driver.result('get_automatic_notes');
    return list.length > 0 && list;
  });
  assert.match(sessionNote.transcript, /^USER: So tell me,\nUSER: how would you scale a Postgres database\?\nUSER: t0 [^\n]*\nUSER: t1 /);

  // Quit, and wait for the app's processes: the attached driver's end leaves the app running, and its web
  // process may still write its cache into the run's folders.
  const processes = [appProcess.pid, ...webProcesses(appProcess.pid)];
  driver.invoke('quit').catch(() => {});  // the page may go before its answer arrives
  await until('the app and its web processes ended', () => processes.every((pid) => !running(pid)));
}, { prepare, cleanup: () => {
  cleanup();
  first?.proc.kill('SIGTERM');
} });
