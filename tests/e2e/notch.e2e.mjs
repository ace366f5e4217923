// The real app under the rig with a simulated notch: the strip stands centred under it at the top of the
// screen, lets the pointer through, and grows the bubble of a notification sent from another window.
// Usage: node notch.e2e.mjs <app binary>
import assert from 'node:assert/strict';
import { geometry, launcherBarShown, mainWindowId, runE2e, until, windowsSized, x11 } from './webdriver.mjs';

const [app] = process.argv.slice(2);
// A notch 112 points wide whose left edge is at 700, 32 points deep; the rig's screen has scale 1.
const NOTCH = { x: 700, width: 112 };
const STRIP = { x: NOTCH.x + NOTCH.width / 2 - 200, y: 0, width: 400, height: 80 };

// The X window under the pointer at a point of the screen, as the server delivers clicks there.
async function windowUnder(x, y) {
  await x11('xdotool', 'mousemove', String(x), String(y));
  const shell = await x11('xdotool', 'getmouselocation', '--shell');
  return Number(shell.match(/WINDOW=(\d+)/)[1]);
}

await runE2e('notch strip end-to-end', async (run) => {
  const { driver } = run;
  await driver.openApp(app);
  const mainId = await mainWindowId();
  run.appPid = Number(await x11('xdotool', 'getwindowpid', mainId));
  await launcherBarShown(mainId);
  assert.deepEqual(await driver.result('has_notch'), true);

  const [stripId] = await until('the notch strip', () => windowsSized(STRIP.width, STRIP.height).then((f) => f.length && f));
  const placed = await geometry(stripId);
  assert.deepEqual([placed.x, placed.y], [STRIP.x, STRIP.y]);
  // Click-through: the pointer over the strip reaches whatever lies below it.
  const centre = { x: STRIP.x + STRIP.width / 2, y: 20 };
  await until('the pointer passing through the strip', async () => (await windowUnder(centre.x, centre.y)) !== Number(stripId));

  assert.deepEqual(await driver.invoke('show_notch_notification', { message: 'Note saved', notifType: 'success' }), { ok: 'null' });
  await driver.windowLabelled('notch');
  await until('the bubble shown', async () =>
    (await driver.run(`return document.querySelector('[data-testid=notch-bubble]')?.dataset.settled === 'true' && document.querySelector('[data-testid=notch-message]').textContent`)) === 'Note saved');
  // While a bubble is shown the strip takes the pointer; a click on the bubble sends it away.
  await until('the strip taking the pointer', async () => (await windowUnder(centre.x, centre.y)) === Number(stripId));
  await x11('xdotool', 'click', '1');
  await until('the bubble gone', async () => (await driver.run(`return document.querySelector('[data-testid=notch-bubble]')?.dataset.visible`)) === 'false');
  await until('the pointer passing through again', async () => (await windowUnder(centre.x, centre.y)) !== Number(stripId));
}, { prepare: async () => void (process.env.VORN_TEST_NOTCH = `${NOTCH.x},0,${NOTCH.width},32`) });
