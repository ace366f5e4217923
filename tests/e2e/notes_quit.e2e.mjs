// The last words typed into a note survive the end of the real app: typed and then at once the launcher
// bar's close; typed and then at once SIGTERM, as a desktop session ends it. Each time the app ends by
// itself with status 0, notes.db holds the words, and the next start shows them.
// Usage: node notes_quit.e2e.mjs <app binary>
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { AppProcess, openManualNotes, runE2e, until } from './webdriver.mjs';

const [app] = process.argv.slice(2);

// The driver starts this script instead of the app: it runs the app and records how it ended.
const work = mkdtempSync(join(tmpdir(), 'vorn-notes-quit-'));
const launcher = join(work, 'launch');
const [statusFile, outputFile] = [join(work, 'status'), join(work, 'output')];

function prepare() {
  writeFileSync(
    launcher,
    `#!/bin/sh\n"${app}" "$@" >"${outputFile}" 2>&1\necho $? >"${statusFile}.part" && mv "${statusFile}.part" "${statusFile}"\n`,
    { mode: 0o755 },
  );
}

const stored = (sql) =>
  execFileSync('sqlite3', [join(process.env.XDG_DATA_HOME, 'com.vorn.app', 'notes.db'), sql], { encoding: 'utf8' }).trim();

// A start of the app with the notes window open on the manual notes; answers the app's process.
async function start(driver) {
  rmSync(statusFile, { force: true });
  await driver.newSession(launcher, ['--automation']);
  const main = await driver.launcherBar();
  const appProcess = new AppProcess();
  await appProcess.find();
  const notes = await openManualNotes(driver, appProcess);
  return { main, notes, pid: appProcess.pid };
}

async function openNote(driver, id) {
  await until('its card', () => driver.present(`[data-testid="note-card"][data-note-id="${id}"]`));
  await driver.click(`[data-testid="note-card"][data-note-id="${id}"]`);
  await until('the editor', () => driver.present(`[data-testid="note-detail"][data-note-id="${id}"] [data-testid="note-editor"]`));
}

async function typeInEditor(driver, text) {
  const element = await driver.find('[data-testid="note-editor"]');
  await driver.call('POST', `${driver.session}/element/${element}/value`, { text });
}

async function ended(driver) {
  await until('the app ended', () => existsSync(statusFile));
  const output = readFileSync(outputFile, 'utf8');
  assert.equal(readFileSync(statusFile, 'utf8').trim(), '0', output);
  assert.doesNotMatch(output, /Sanitizer|runtime error:|terminate called/, output);
  await driver.call('DELETE', driver.session).catch(() => {});
  driver.session = undefined;
}

await runE2e('notes quit end-to-end', async (run) => {
  const { driver } = run;

  let session = await start(driver);
  run.appPid = session.pid;
  const note = await driver.result('create_note', { title: 'Quit plan', content: '<p>Start</p>', noteType: 'manual', status: 'ready' });
  await openNote(driver, note.id);
  await typeInEditor(driver, ' typed before the close');
  await driver.switchTo(session.main);
  // The bar's close button, whichever language the app starts in.
  await driver.click('[data-view="HUB"] button[aria-label="Fermer"], [data-view="HUB"] button[aria-label="Close"]');
  await ended(driver);
  assert.match(stored(`SELECT content FROM notes WHERE id = '${note.id}'`), /typed before the close/);

  session = await start(driver);
  run.appPid = session.pid;
  await openNote(driver, note.id);
  await typeInEditor(driver, ', then SIGTERM');
  process.kill(session.pid, 'SIGTERM');
  await ended(driver);
  assert.match(stored(`SELECT content FROM notes WHERE id = '${note.id}'`), /then SIGTERM/);

  session = await start(driver);
  run.appPid = session.pid;
  await openNote(driver, note.id);
  const shown = await driver.text('[data-testid="note-editor"]');
  assert.match(shown, /typed before the close/);
  assert.match(shown, /then SIGTERM/);
}, { prepare, cleanup: () => rmSync(work, { recursive: true, force: true }) });
