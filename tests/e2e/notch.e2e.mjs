// The real app under the rig with a simulated notch: the strip stands centred under it at the top of the
// screen and grows the bubble of a notification sent from another window. On the real X server and its
// window manager, the pointer goes through the strip to the window below until the bubble asks for clicks,
// and a real click on the bubble sends it away. The bubble is shot with a French and an English text.
// Usage: node notch.e2e.mjs <app binary> <screenshot folder>
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { geometry, launcherBarShown, mainWindowId, painted, runE2e, until, windowShot, windowsSized, x11 } from './webdriver.mjs';

const [app, shots] = process.argv.slice(2);
// What the page's toasts send in each language.
const MESSAGES = { fr: 'Note enregistrée', en: 'Note saved' };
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
  // Whether the X server gives the pointer, at a point of the strip, to the strip or to the window
  // manager's frame around it (xdotool names either), rather than to what lies below. The pointer
  // leaves and comes back each time, so that the server looks again.
  const frame = (await x11('xwininfo', '-tree', '-id', stripId)).match(/Parent window id: (0x[0-9a-f]+)/)[1];
  const inStrip = { x: STRIP.x + STRIP.width / 2, y: STRIP.y + 20 };
  const stripTakesPointer = async () => {
    await x11('xdotool', 'mousemove', String(inStrip.x), String(STRIP.height + 200));
    await x11('xdotool', 'mousemove', String(inStrip.x), String(inStrip.y));
    const under = Number((await x11('xdotool', 'getmouselocation', '--shell')).match(/WINDOW=(\d+)/)[1]);
    return under === Number(stripId) || under === Number(frame);
  };
  await until('the pointer through the idle strip', async () => !(await stripTakesPointer()));

  const bubbleShows = (message) => until(`the bubble showing ${message}`, async () =>
    (await driver.run(`return document.querySelector('[data-testid=notch-bubble]')?.dataset.settled === 'true' && document.querySelector('[data-testid=notch-message]').textContent`)) === message);
  for (const [language, message] of Object.entries(MESSAGES)) {
    assert.deepEqual(await driver.invoke('show_notch_notification', { message, notifType: 'success', durationMs: 15000 }), { ok: 'null' });
    await driver.windowLabelled('notch');
    await bubbleShows(message);
    await painted(driver);
    await windowShot(placed, join(shots, `notch-bubble-${language}.png`));
  }
  await until('the strip taking the pointer', stripTakesPointer);
  // A real click on the bubble sends it away, and the strip lets the pointer through again.
  const bubble = await driver.run(`const r = document.querySelector('[data-testid=notch-bubble]').getBoundingClientRect();
    return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };`);
  await x11('xdotool', 'mousemove', String(placed.x + bubble.x), String(placed.y + bubble.y));
  await x11('xdotool', 'click', '1');
  await until('the bubble gone', async () => (await driver.run(`return document.querySelector('[data-testid=notch-bubble]')?.dataset.visible`)) === 'false');
  await until('the pointer through the strip again', async () => !(await stripTakesPointer()));
}, {
  prepare: async () => {
    mkdirSync(shots, { recursive: true });
    process.env.VORN_TEST_NOTCH = `${NOTCH.x},0,${NOTCH.width},32`;
  },
});
