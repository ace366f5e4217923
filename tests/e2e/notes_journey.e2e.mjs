// Notes in the real app under the rig: the launcher bar opens the notes window and its rail, a manual
// note is written and autosaved into notes.db, then detached into a window of its own, edited there and
// closed mid-edit; the last edit is in notes.db and in the library. The detached window, the library with
// its rail, the calendar, the editor and the assistant are shot in French and English.
// Usage: node notes_journey.e2e.mjs <app binary> <journey servers binary> <screenshot folder>
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import {
  AppProcess, geometry, openManualNotes, painted, reloadIn, runE2e, screenShot, shownWindows, startJourneyServers, switchLanguage, until, windowShot, windowsSized,
  workArea, x11,
} from './webdriver.mjs';

const [app, serversBinary, shots] = process.argv.slice(2);
const appProcess = new AppProcess();
let servers;
const step = (what) => console.log(`notes journey: ${what}`);

async function prepare() {
  mkdirSync(shots, { recursive: true });
  servers = await startJourneyServers(serversBinary);
}

// What notes.db holds, read by sqlite3 beside the app.
const stored = (sql) =>
  execFileSync('sqlite3', [join(process.env.XDG_DATA_HOME, 'com.vorn.app', 'notes.db'), sql], { encoding: 'utf8' }).trim();

// Keys typed into an element as the user types them (WebDriver's element send keys).
async function type(driver, css, text) {
  const element = await driver.find(css);
  await driver.call('POST', `${driver.session}/element/${element}/value`, { text });
}

// Sets an input's value the way React hears typing.
const fill = (driver, css, value) =>
  driver.run(`const box = document.querySelector(arguments[0]);
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(box, arguments[1]);
    box.dispatchEvent(new Event('input', { bubbles: true }));`, [css, value]);

// The X windows whose title is exactly `title`, visible ones only.
const windowsTitled = (title) => shownWindows(`^${title}$`);

// The user drags the bottom-right corner of window `id` by `by` with the X server's pointer (the pointer
// stops at the screen's edges), until the window's size holds `reached(now, before)`; answers where it
// ends once the button is up. The pointer nudges each time it is checked, so that a move the page missed
// while it set the drag up is made again.
async function dragCorner(id, by, reached) {
  const from = await geometry(id);
  const press = { x: from.x + from.width - 4, y: from.y + from.height - 4 };
  const to = [press.x + by.x, press.y + by.y].map(String);
  await x11('xdotool', 'mousemove', '--sync', String(press.x), String(press.y));
  await x11('xdotool', 'mousedown', '1');
  let seen;
  await until(`the window resized by ${JSON.stringify(by)}`, async () => {
    seen = await geometry(id);
    if (reached(seen, from)) return true;
    await x11('xdotool', 'mousemove', to[0], String(Number(to[1]) - 1));
    await x11('xdotool', 'mousemove', ...to);
  }).catch((e) => {
    throw new Error(`${e.message}; from ${JSON.stringify(from)}, last seen ${JSON.stringify(seen)}`);
  });
  await x11('xdotool', 'mouseup', '1');
  return geometry(id);
}

// The detached note in a language; the close button's label tells which pack the page shows.
const CLOSE = { fr: 'Fermer', en: 'Close' };
const showIn = (driver, language) =>
  reloadIn(driver, language, async () => (await driver.present('[data-testid="note-editor"]'))
    && (await driver.run(`return document.querySelector('[data-testid="window-titlebar"] button')?.getAttribute('aria-label')`)) === CLOSE[language]);

// The notes window with its rail, in each language, once `ready()` holds in the notes page.
async function shootNotes(driver, name, { panel, rail }, ready) {
  for (const language of ['fr', 'en']) {
    await switchLanguage(driver, language);
    await until(`the notes window in ${language}`, async () =>
      (await driver.run(`return document.querySelector('[data-testid="window-titlebar"] button')?.getAttribute('aria-label')`)) === CLOSE[language]
      && ready());
    await painted(driver);
    const [p, r] = [await geometry(panel), await geometry(rail)];
    await windowShot({ x: r.x, y: p.y, width: p.x + p.width - r.x, height: p.height }, join(shots, `notes-${name}-${language}.png`));
  }
}

await runE2e('notes journey end-to-end', async (run) => {
  const { driver } = run;
  await driver.newSession(app, ['--automation']);

  step('the launcher bar opens the notes window and its rail');
  const main = await driver.launcherBar();
  await appProcess.find();
  run.appPid = appProcess.pid;
  const notes = await openManualNotes(driver, appProcess);

  step('a manual note is written and autosaved');
  await driver.click('[data-testid="create-note"]');
  await until('the create view', () => driver.present('[data-testid="create-title"]'));
  await fill(driver, '[data-testid="create-title"]', 'Journey plan');
  await type(driver, '[data-testid="note-editor"]', 'First line');
  await until('the create button', () => driver.run(`return !document.querySelector('[data-testid="create-submit"]').disabled`));
  await driver.click('[data-testid="create-submit"]');
  const id = await until('the note in notes.db', () => stored("SELECT id FROM notes WHERE title = 'Journey plan'"));
  assert.match(stored(`SELECT content FROM notes WHERE id = '${id}'`), /First line/);
  await until('its card', async () => (await driver.texts('[data-testid="note-card"]'))?.includes('Journey plan'));
  await driver.click(`[data-testid="note-card"][data-note-id="${id}"]`);
  await until('the detail view', () => driver.present(`[data-testid="note-detail"][data-note-id="${id}"] [data-testid="note-editor"]`));
  await type(driver, '[data-testid="note-editor"]', ', then autosaved');
  await until('the autosave in notes.db', () => /then autosaved/.test(stored(`SELECT content FROM notes WHERE id = '${id}'`)));
  await until('"Note saved"', async () => (await driver.run(`return document.querySelector('[data-testid="save-state"]')?.dataset.state`)) === 'saved');

  step('the note is detached into its own window, by a real click');
  // The X server's own click, so that the window comes up as it does for the user, with the time of
  // the click, and not behind the panel it was asked from.
  const [notesPanel] = await until('the notes window on the screen', async () => {
    const found = await windowsSized(960, 640);
    return found.length === 1 && found;
  });
  const panelAt = await geometry(notesPanel);
  const detach = await driver.run(`const r = document.querySelector('[data-testid="detail-detach"]').getBoundingClientRect();
    return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };`);
  await x11('xdotool', 'mousemove', String(panelAt.x + detach.x), String(panelAt.y + detach.y));
  await x11('xdotool', 'click', '1');
  const detached = await driver.windowLabelled(`detached-note-${id}`);
  await until('the detached editor', () => driver.present('[data-testid="note-editor"]'));
  assert.equal(await driver.run('return window.location.hash'), `#/detached-note?noteId=${id}`);
  const [frame] = await until('its window', () => windowsTitled('Journey plan'));
  // Its size, or what of it the room beside the notes window holds, on the screen and clear of that window.
  const placed = await geometry(frame);
  const [screenWidth, screenHeight] = (await x11('xdotool', 'getdisplaygeometry')).split(' ').map(Number);
  assert.equal(placed.height, 700);
  assert.ok(placed.width > 0 && placed.width <= 600, `width ${placed.width}`);
  assert.ok(placed.x >= 0 && placed.y >= 0 && placed.x + placed.width <= screenWidth && placed.y + placed.height <= screenHeight,
    `on the screen: ${JSON.stringify(placed)}`);
  const apart = (a, b) => a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
  assert.ok(apart(placed, panelAt), `clear of the notes window: ${JSON.stringify({ placed, panelAt })}`);
  await until('the detached window focused, above every other', async () => {
    const stacking = (await x11('xprop', '-root', '_NET_CLIENT_LIST_STACKING')).match(/0x[0-9a-f]+/g);
    return Number(await x11('xdotool', 'getactivewindow')) === Number(frame) && Number(stacking.at(-1)) === Number(frame);
  });
  // Asked again, the same window comes forward as it was: the reply comes once any build is done.
  const handles = (await driver.handles()).length;
  await driver.switchTo(notes);
  assert.equal(await driver.result('open_detached_note_window', { noteId: id, title: 'Another title' }), null);
  assert.equal((await driver.handles()).length, handles);
  assert.deepEqual(await windowsTitled('Journey plan'), [frame]);
  await driver.switchTo(detached);

  for (const language of ['fr', 'en']) {
    await showIn(driver, language);
    await x11('xdotool', 'windowraise', frame);
    await windowShot(await geometry(frame), join(shots, `notes-journey-detached-${language}.png`));
  }
  screenShot(join(shots, 'notes-journey-desktop.png'));

  step('its corner resizes it with the mouse, within the work area');
  await dragCorner(frame, { x: -120, y: -100 }, (g, from) => g.width === from.width - 120 && g.height === from.height - 100);
  // Dragged past the screen's corner, it grows up to the work area's edges and no further.
  const area = await workArea();
  const grown = await dragCorner(frame, { x: screenWidth, y: screenHeight },
    (g) => g.x + g.width >= area.x + area.width && g.y + g.height >= area.y + area.height);
  assert.deepEqual([grown.x + grown.width, grown.y + grown.height], [area.x + area.width, area.y + area.height], JSON.stringify({ grown, area }));

  step('edited there and closed mid-edit');
  await fill(driver, '[data-testid="note-title"]', 'Journey plan, detached');
  await type(driver, '[data-testid="note-editor"]', ' and the last words');
  await driver.click('[data-testid="window-titlebar"] button');
  await until('the detached window gone', async () => !(await driver.handles()).includes(detached));
  assert.deepEqual(await windowsTitled('Journey plan'), []);
  assert.equal(stored(`SELECT title FROM notes WHERE id = '${id}'`), 'Journey plan, detached');
  // Typing starts where the editor puts the caret; every part of it is stored.
  for (const part of ['First line', 'then autosaved', 'and the last words'])
    assert.ok(stored(`SELECT content FROM notes WHERE id = '${id}'`).includes(part), part);

  step('the library shows the change');
  await driver.switchTo(notes);
  await driver.click('[data-testid="back-to-list"]');
  await until('the card renamed', async () => (await driver.texts('[data-testid="note-card"]'))?.includes('Journey plan, detached'));
  const answer = (await driver.result('get_manual_notes')).find((n) => n.id === id);
  assert.match(answer.content, /and the last words/);

  step('the library, the calendar, the editor and the assistant as the user sees them');
  const [railWindow] = await windowsSized(56, 640);
  const seen = { panel: notesPanel, rail: railWindow };
  await shootNotes(driver, 'library', seen, () => driver.present('[data-testid="note-card"]'));
  const railHandle = await driver.windowLabelled('notesrail');
  await driver.click('[data-testid="rail-calendar"]');
  await driver.switchTo(notes);
  await shootNotes(driver, 'calendar', seen, () => driver.present('[data-testid="notes-calendar"] [data-testid="calendar-entry"]'));
  await driver.switchTo(railHandle);
  await driver.click('[data-testid="rail-manual"]');
  await driver.switchTo(notes);
  await until('the manual notes again', () => driver.present(`[data-testid="note-card"][data-note-id="${id}"]`));
  await driver.click(`[data-testid="note-card"][data-note-id="${id}"]`);
  await shootNotes(driver, 'editor', seen, () => driver.present('[data-testid="note-detail"] [data-testid="editor-menu"]'));
  await driver.click('[data-testid="open-assistant"]');
  await shootNotes(driver, 'assistant', seen, () => driver.present('[data-testid="note-assistant"] [data-testid="assistant-input"]'));
  await driver.switchTo(main);
}, { prepare, cleanup: () => servers?.stop() });
