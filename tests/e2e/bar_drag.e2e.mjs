// The launcher bar dragged by its grip with the rig's own pointer (xdotool): the bar travels exactly as
// far as the pointer, slow or fast, it stays whole on the screen when the pointer runs to its edge, and a
// bar left off the screen comes back whole when the app is hidden and shown again. Under GDK_SCALE the same
// drags, in the screen's pixels.
// Usage: node bar_drag.e2e.mjs <app binary>
import assert from 'node:assert/strict';
import { geometry, launcherBarShown, mainWindowId, runE2e, until, userMovesMain, workArea, x11 } from './webdriver.mjs';

const [app] = process.argv.slice(2);

await runE2e('launcher bar drag', async (run) => {
  const { driver } = run;
  await driver.openApp(app);
  const id = await mainWindowId();
  run.appPid = Number(await x11('xdotool', 'getwindowpid', id));
  const scale = await driver.run('return window.devicePixelRatio');
  await launcherBarShown(id, scale);
  const area = await workArea();
  // The grip's centre, relative to the bar, in the screen's pixels, once the bar has played its entrance:
  // while the bar grows in, the grip stands lower than it will.
  await driver.launcherBarEntered();
  const grip = await driver.run(`const r = document.querySelector('[data-testid=hub-grip]').getBoundingClientRect();
    const at = { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };
    return document.elementFromPoint(at.x, at.y)?.dataset.testid === 'hub-grip' && { x: at.x * devicePixelRatio, y: at.y * devicePixelRatio };`);
  assert.ok(grip, 'the grip is under its own centre');

  // Presses the grip, moves the pointer by (dx, dy) in `steps` equal steps `pause` ms apart (the speed of
  // the hand), lets go, and waits until the X server has the bar where it should be once the app has taken
  // the release in: the bar may stand there before it, and the release moves it one last time. One xdotool
  // run plays the whole hand, so that its pace is the one asked for, however long a program takes to start.
  const drag = async (what, dx, dy, steps, pause, expected) => {
    await driver.run(`window.__released = new Promise((done) => document.addEventListener('mouseup', done, { once: true }));`);
    const from = await geometry(id);
    const start = { x: from.x + grip.x, y: from.y + grip.y };
    // The X server stops the pointer at the screen's edge; so does the hand, as xdotool reads a negative
    // number inside a chain of commands as an option.
    const at = (origin, d, i) => String(Math.max(0, Math.round(origin + (d * i) / steps)));
    // No --sync: after a drag the pointer already stands on the grip, and xdotool would wait for a move
    // that never comes; the X server keeps the order of one client's requests anyway.
    const hand = ['mousemove', String(start.x), String(start.y), 'mousedown', '1'];
    for (let i = 1; i <= steps; i++) {
      hand.push('mousemove', at(start.x, dx, i), at(start.y, dy, i));
      if (pause) hand.push('sleep', String(pause / 1000));
    }
    await x11('xdotool', ...hand, 'mouseup', '1');
    // The page's own release handler ran before this one and sent the last move and the end of the drag,
    // which the app answers before this later call.
    await driver.runAsync('const done = arguments[arguments.length - 1]; window.__released.then(() => done(true));');
    await driver.result('plugin:window|outer_position', { label: 'main' });
    const want = expected ?? { x: from.x + dx, y: from.y + dy };
    let seen;
    await until(`${what}: the bar at ${want.x},${want.y}`, async () => {
      seen = await geometry(id);
      return seen.x === want.x && seen.y === want.y;
    }).catch((e) => {
      throw new Error(`${e.message}; it is at ${seen.x},${seen.y}, it started at ${from.x},${from.y}`);
    });
  };

  // Room for every drag below at both scales. The lengths are even: at scale 2 the toolkit places a window
  // on whole logical pixels, two of the screen's.
  await userMovesMain(driver, id, 300, 300);
  const cases = [
    ['a slow drag down and right', 494, 120, 50, 16],
    ['a slow short drag back', -62, -62, 10, 16],
    ['a fast drag', 300, 200, 5, 0],
    ['a jump', -400, -250, 1, 0],
  ];
  for (const [what, dx, dy, steps, pause] of cases) await drag(what, dx, dy, steps, pause);

  // Run to the top left corner of the screen and past it: the bar stops with its corner on the corner of
  // the work area, whole on the screen.
  const now = await geometry(id);
  await drag('to the corner', -now.x - grip.x - 40, -now.y - grip.y - 40, 20, 8, { x: area.x, y: area.y });
  const corner = await geometry(id);
  assert.equal(corner.width, 420 * scale);

  // Put off the screen by someone else: the hide shortcut twice brings it back whole.
  await x11('xdotool', 'windowmove', id, '700', '-52');
  await until('the bar above the screen', async () => (await geometry(id)).y === -52);
  await x11('xdotool', 'key', 'ctrl+shift+h');
  await until('the bar hidden', async () => !(await geometry(id)).viewable);
  await x11('xdotool', 'key', 'ctrl+shift+h');
  await until('the bar back whole on the screen', async () => {
    const g = await geometry(id);
    return g.viewable && g.y >= area.y && g.x === 700;
  });
});
