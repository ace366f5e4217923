// The real app under the rig: the overlays open centred 10 points under "main", the notes rail stands
// left of the notes overlay, the brightness popover right of the launcher bar, and the bar's own drag
// moves "main" with the windows attached to it.
// Usage: node overlays.e2e.mjs <app binary>
import assert from 'node:assert/strict';
import { geometry, launcherBarShown, mainWindowId, runE2e, until, userMovesMain, windowsSized, x11 } from './webdriver.mjs';

const [app] = process.argv.slice(2);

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

await runE2e('overlays end-to-end', async (run) => {
  const { driver } = run;
  const invoke = (cmd, args = {}) => driver.invoke(cmd, args);
  await driver.openApp(app);
  const mainId = await mainWindowId();
  run.appPid = Number(await x11('xdotool', 'getwindowpid', mainId));
  await launcherBarShown(mainId);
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
  await reported('panel', true);
  assert.match(await x11('xprop', '-id', panelId, 'WM_TRANSIENT_FOR'), new RegExp(`0x0*${Number(mainId).toString(16)}`));

  // Notes replaces it; its rail stands 10 to its left, as tall as it, top edges level.
  assert.deepEqual(await invoke('open_notes_window'), { ok: 'null' });
  await hidden('"panel"', panelId);
  await reported('panel', false);
  const notesWant = under(main, 960);
  const notesId = await windowAt('"notes"', 960, 640, notesWant);
  assert.deepEqual(await invoke('open_notes_rail_window'), { ok: 'null' });
  const railId = await windowAt('"notesrail"', 56, 640, { x: notesWant.x - 10 - 56, y: notesWant.y });
  assert.deepEqual(await invoke('close_notes_window'), { ok: 'null' });
  await hidden('"notes"', notesId);
  await hidden('"notesrail"', railId);

  // Help toggles.
  assert.deepEqual(await invoke('open_help_window'), { ok: 'null' });
  const helpId = await windowAt('"help"', 460, 420, under(main, 460));
  assert.deepEqual(await invoke('open_help_window'), { ok: 'null' });
  await hidden('"help"', helpId);

  // The brightness popover: 4 right of the bar, centred on the card's middle.
  assert.deepEqual(await invoke('open_hub_brightness_window', { contentCenterY: 29 }), { ok: 'null' });
  const popoverId = await windowAt('"hubbrightness"', 240, 40, { x: main.x + main.width + 4, y: main.y + 29 - 20 });

  // The bar's drag: "main" keeps the pointer's offset, the docked "listen" and the popover follow.
  assert.deepEqual(await invoke('open_listen_window'), { ok: 'null' });
  const listenWant = { x: main.x + main.width / 2 - (600 + 58) / 2 + 58, y: main.y + main.height + 10 };
  const listenId = await windowAt('"listen"', 600, 400, listenWant);
  assert.deepEqual(await invoke('hud_drag_start', { mouseX: main.x + 20, mouseY: main.y + 5 }), { ok: 'null' });
  assert.deepEqual(await invoke('hud_drag_move', { mouseX: main.x - 80, mouseY: main.y + 25.4 }), { ok: 'null' });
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
});
