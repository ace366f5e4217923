// The real app under the rig: the overlays open centred 10 points under "main" where they fit, never over
// it and always inside the work area, the notes rail stands left of the notes overlay, the brightness
// popover right of the launcher bar, and the bar's own drag moves "main" with the windows attached to it.
// The settings panel's tabs, help and the brightness popover are shot in French and English.
// Usage: node overlays.e2e.mjs <app binary> <screenshot folder>
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import {
  geometry, launcherBarShown, mainWindowId, painted, reloadIn, runE2e, until, userMovesMain, windowShot, windowsSized, workArea, x11,
} from './webdriver.mjs';

const [app, shots] = process.argv.slice(2);
const LANGUAGES = ['fr', 'en'];
// Each tab, and what it shows once it has read what it needs (the account tab, the sign-in state).
const TABS = { settings: '', styles: '', shortcuts: '', account: ' [data-testid=account-state][data-signed-in=true]' };
// What tells which pack a page shows: the settings tab's name, and the title bar's close button.
const SETTINGS = { fr: 'Réglages', en: 'Settings' };
const CLOSE = { fr: 'Fermer', en: 'Close' };
const attribute = (driver, css, name) =>
  driver.run('return document.querySelector(arguments[0])?.getAttribute(arguments[1]) ?? null', [css, name]);

// Each tab of the panel in each language, as the screen shows it.
async function shootPanel(driver, id) {
  for (const language of LANGUAGES) {
    await reloadIn(driver, language, async () => (await attribute(driver, 'nav [data-tab=settings]', 'aria-label')) === SETTINGS[language]);
    for (const [tab, ready] of Object.entries(TABS)) {
      await driver.click(`nav [data-tab=${tab}]`);
      await until(`the ${tab} tab`, () => driver.present(`[data-testid=panel-content][data-tab=${tab}] [data-testid=${tab}-tab]${ready}`));
      await painted(driver);
      await windowShot(await geometry(id), join(shots, `panel-${tab}-${language}.png`));
    }
  }
}

async function shootView(driver, id, name, ready) {
  for (const language of LANGUAGES) {
    await reloadIn(driver, language, () => ready(language));
    await windowShot(await geometry(id), join(shots, `${name}-${language}.png`));
  }
}

// The one viewable window of that size, once it stands at the expected place.
async function windowAt(what, width, height, want) {
  const [id] = await until(`a visible ${width} x ${height} window (${what})`, () =>
    windowsSized(width, height).then((f) => f.length && f),
  );
  let seen;
  await until(`${what} at ${want.x},${want.y}`, async () => {
    seen = await geometry(id);
    return seen.x === want.x && seen.y === want.y;
  }).catch((e) => {
    throw new Error(`${e.message}; last seen ${JSON.stringify(seen)}`);
  });
  return id;
}
const hidden = (what, id) => until(`${what} hidden`, async () => !(await geometry(id)).viewable);
// Halves away from zero, as the native side rounds logical points to pixels (scale 1 on the rig).
const round = (v) => Math.sign(v) * Math.round(Math.abs(v));
const under = (m, width) => ({ x: round(m.x + (m.width - width) / 2), y: m.y + m.height + 10 });
const bottom = (r) => r.y + r.height;
const right = (r) => r.x + r.width;
// What holds for every window placed by the bar, wherever it stands: it lies whole inside the work area,
// clear of the bar, and below it when there is room there for the whole window.
function placedByTheBar(what, g, bar, area, wanted) {
  const inside = g.x >= area.x && g.y >= area.y && right(g) <= right(area) && bottom(g) <= bottom(area);
  const clear = right(g) <= bar.x || g.x >= right(bar) || bottom(g) <= bar.y || g.y >= bottom(bar);
  assert.ok(inside, `${what} inside the work area: ${JSON.stringify({ g, area })}`);
  assert.ok(clear, `${what} clear of the bar: ${JSON.stringify({ g, bar })}`);
  if (bottom(bar) + 10 + wanted.height <= bottom(area)) assert.ok(g.y >= bottom(bar), `${what} below the bar: ${JSON.stringify({ g, bar })}`);
}

await runE2e('overlays end-to-end', async (run) => {
  const { driver } = run;
  const invoke = (cmd, args = {}) => driver.invoke(cmd, args);
  const mainHandle = await driver.openApp(app);
  const mainId = await mainWindowId();
  run.appPid = Number(await x11('xdotool', 'getwindowpid', mainId));
  await launcherBarShown(mainId);

  // As the app starts the bar stands mid-screen, with room for the whole panel neither under it nor above
  // it nor beside it: the panel takes the side with the most room, under it, shrunk to the height there.
  const area = await workArea();
  let bar;
  const start = await until('the bar centred on the screen', async () => {
    const g = (bar = await geometry(mainId));
    const centred = (at, size, from, whole) => Math.abs(at + size / 2 - (from + whole / 2)) <= 1;
    return g.viewable && centred(g.x, g.width, area.x, area.width) && centred(g.y, g.height, area.y, area.height) && g;
  }).catch((e) => {
    throw new Error(`${e.message}; last seen ${JSON.stringify(bar)} in ${JSON.stringify(area)}`);
  });
  assert.ok(start.y + start.height + 10 + 600 > area.y + area.height && start.y - 10 - 600 < area.y, JSON.stringify({ start, area }));
  assert.ok(start.x + start.width + 10 + 900 > right(area) && start.x - 10 - 900 < area.x, JSON.stringify({ start, area }));
  assert.deepEqual(await invoke('open_panel_window'), { ok: 'null' });
  const room = bottom(area) - (bottom(start) + 10);
  const fitted = await windowAt('"panel" shrunk under the bar', 900, room, under(start, 900));
  placedByTheBar('"panel" shrunk', await geometry(fitted), start, area, { width: 900, height: 600 });
  await driver.windowLabelled('panel');
  await shootPanel(driver, fitted);
  await driver.switchTo(mainHandle);
  assert.deepEqual(await invoke('close_panel_window'), { ok: 'null' });
  await hidden('"panel"', fitted);

  const main = await userMovesMain(driver, mainId, 300, 40);
  await driver.run(`window.__e2e = []; window.addEventListener('vorn:event', (e) => window.__e2e.push(e.detail));`);
  const reported = (window, visible) =>
    until(`"${window}" reported ${visible ? 'shown' : 'hidden'}`, async () =>
      (await driver.run('return window.__e2e')).some(
        (e) => e.event === 'window-visibility-changed' && e.payload.window === window && e.payload.visible === visible,
      ),
    );

  // The settings panel: centred under "main", 10 below it, a child of it.
  assert.deepEqual(await invoke('open_panel_window'), { ok: 'null' });
  const panelId = await windowAt('"panel"', 900, 600, under(main, 900));
  placedByTheBar('"panel"', await geometry(panelId), main, area, { width: 900, height: 600 });
  await reported('panel', true);
  assert.match(await x11('xprop', '-id', panelId, 'WM_TRANSIENT_FOR'), new RegExp(`0x0*${Number(mainId).toString(16)}`));

  // Notes replaces it; its rail stands 10 to its left, as tall as it, top edges level. Centred under
  // the bar, the rail would stand left of the screen: notes keeps room for it inside the work area.
  assert.deepEqual(await invoke('open_notes_window'), { ok: 'null' });
  await hidden('"panel"', panelId);
  await reported('panel', false);
  assert.ok(under(main, 960).x - 10 - 56 < area.x);
  const notesWant = { x: area.x + 10 + 56, y: under(main, 960).y };
  const notesId = await windowAt('"notes"', 960, 640, notesWant);
  placedByTheBar('"notes"', await geometry(notesId), main, area, { width: 960, height: 640 });
  assert.deepEqual(await invoke('open_notes_rail_window'), { ok: 'null' });
  const railId = await windowAt('"notesrail"', 56, 640, { x: notesWant.x - 10 - 56, y: notesWant.y });
  assert.deepEqual(await invoke('close_notes_window'), { ok: 'null' });
  await hidden('"notes"', notesId);
  await hidden('"notesrail"', railId);
  // Its shortcut opens the same windows as the bar's button, the rail too, and closes them again.
  await x11('xdotool', 'key', 'ctrl+shift+n');
  await windowAt('"notes" by its shortcut', 960, 640, notesWant);
  await windowAt('"notesrail" by the notes shortcut', 56, 640, { x: notesWant.x - 10 - 56, y: notesWant.y });
  await x11('xdotool', 'key', 'ctrl+shift+n');
  await hidden('"notes"', notesId);
  await hidden('"notesrail"', railId);

  // Help toggles.
  assert.deepEqual(await invoke('open_help_window'), { ok: 'null' });
  const helpId = await windowAt('"help"', 460, 420, under(main, 460));
  placedByTheBar('"help"', await geometry(helpId), main, area, { width: 460, height: 420 });
  await driver.windowLabelled('help');
  await shootView(driver, helpId, 'help', async (language) =>
    (await driver.present('[data-testid=help-row]')) && (await attribute(driver, '[data-testid="window-titlebar"] button', 'aria-label')) === CLOSE[language]);
  await driver.switchTo(mainHandle);
  assert.deepEqual(await invoke('open_help_window'), { ok: 'null' });
  await hidden('"help"', helpId);

  // The brightness popover: 4 right of the bar, centred on the card's middle.
  assert.deepEqual(await invoke('open_hub_brightness_window', { contentCenterY: 29 }), { ok: 'null' });
  const popoverId = await windowAt('"hubbrightness"', 240, 40, { x: main.x + main.width + 4, y: main.y + 29 - 20 });
  await driver.windowLabelled('hubbrightness');
  await shootView(driver, popoverId, 'brightness', async (language) =>
    (await driver.present('[data-testid=brightness-value]'))
    && (await driver.run('return JSON.parse(localStorage.getItem("vorn-app-settings")).appLanguage')) === language);
  await driver.switchTo(mainHandle);

  // Listen by its shortcut, docked under the bar with its rail, as the bar's button opens it.
  await x11('xdotool', 'key', 'ctrl+shift+l');
  const listenWant = { x: main.x + main.width / 2 - (600 + 58) / 2 + 58, y: main.y + main.height + 10 };
  const listenId = await windowAt('"listen"', 600, 400, listenWant);
  await until('the listen rail shown', async () => (await invoke('plugin:window|is_visible', { label: 'listenrail' })).ok === 'true');

  // The bar's drag: "main" keeps the pointer's offset, the docked "listen" and the popover follow. The
  // moves follow the desktop's pointer, so the pointer goes where each command says it is.
  const pointerAt = (x, y) => x11('xdotool', 'mousemove', '--sync', String(x), String(y));
  await pointerAt(main.x + 20, main.y + 5);
  assert.deepEqual(await invoke('hud_drag_start', { mouseX: main.x + 20, mouseY: main.y + 5 }), { ok: 'null' });
  await pointerAt(main.x - 80, main.y + 25);
  assert.deepEqual(await invoke('hud_drag_move', { mouseX: main.x - 80, mouseY: main.y + 25 }), { ok: 'null' });
  assert.deepEqual(await invoke('hud_drag_end'), { ok: 'null' });
  await until('"main" dragged by (-100, 20)', async () => {
    const g = await geometry(mainId);
    return g.x === main.x - 100 && g.y === main.y + 20;
  });
  await windowAt('"listen" following', 600, 400, { x: listenWant.x - 100, y: listenWant.y + 20 });
  const popover = await geometry(popoverId);
  assert.deepEqual([popover.x, popover.y], [main.x + main.width + 4 - 100, main.y + 9 + 20]);
  // After the end a move is ignored.
  assert.deepEqual(await invoke('hud_drag_move', { mouseX: 0, mouseY: 0 }), { ok: 'null' });
  assert.deepEqual(await invoke('apply_transparency'), { ok: 'null' });
  const after = await geometry(mainId);
  assert.deepEqual([after.x, after.y], [main.x - 100, main.y + 20]);
  assert.ok((await geometry(listenId)).viewable);
}, { prepare: async () => mkdirSync(shots, { recursive: true }) });
