// The real app under the rig with a simulated notch: the strip stands centred under it at the top of the
// screen and grows the bubble of a notification sent from another window.
// Usage: node notch.e2e.mjs <app binary>
import assert from 'node:assert/strict';
import { geometry, launcherBarShown, mainWindowId, runE2e, until, windowsSized, x11 } from './webdriver.mjs';

const [app] = process.argv.slice(2);
// A notch 112 points wide whose left edge is at 700, 32 points deep; the rig's screen has scale 1.
const NOTCH = { x: 700, width: 112 };
const STRIP = { x: NOTCH.x + NOTCH.width / 2 - 200, y: 0, width: 400, height: 80 };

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

  assert.deepEqual(await driver.invoke('show_notch_notification', { message: 'Note saved', notifType: 'success' }), { ok: 'null' });
  await driver.windowLabelled('notch');
  await until('the bubble shown', async () =>
    (await driver.run(`return document.querySelector('[data-testid=notch-bubble]')?.dataset.settled === 'true' && document.querySelector('[data-testid=notch-message]').textContent`)) === 'Note saved');
  // A click on the bubble sends it away.
  await driver.click('[data-testid=notch-bubble]');
  await until('the bubble gone', async () => (await driver.run(`return document.querySelector('[data-testid=notch-bubble]')?.dataset.visible`)) === 'false');
}, { prepare: async () => void (process.env.VORN_TEST_NOTCH = `${NOTCH.x},0,${NOTCH.width},32`) });
