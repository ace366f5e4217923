// The real app under the rig: opening "listen" from the page of "main" reaches every page as a
// visibility event, and the window lands docked under "main" and follows it when "main" moves; "input"
// docks the same way and its history window sits beside it with the Ask kind.
// Usage: node windows.e2e.mjs <app binary>
import assert from 'node:assert/strict';
import { geometry, launcherBarShown, mainWindowId, runE2e, until, userMovesMain, windowsSized, x11 } from './webdriver.mjs';

const [app] = process.argv.slice(2);

await runE2e('windows end-to-end', async (run) => {
  const { driver } = run;
  const invoke = (message) => driver.post(message);
  await driver.openApp(app);
  const mainId = await mainWindowId();
  run.appPid = Number(await x11('xdotool', 'getwindowpid', mainId));
  // "main" is a panel: above the others, on every desktop, out of the taskbar.
  // The window manager publishes the state a moment after the window shows.
  const panelState = [/_NET_WM_STATE_ABOVE/, /_NET_WM_STATE_SKIP_TASKBAR/, /_NET_WM_DESKTOP\(CARDINAL\) = 4294967295/];
  let state;
  await until('"main" published as a panel', async () => {
    state = await x11('xprop', '-id', mainId, '_NET_WM_STATE', '_NET_WM_DESKTOP', '_NET_WM_WINDOW_TYPE');
    return panelState.every((pattern) => pattern.test(state));
  }).catch((e) => {
    throw new Error(`${e.message}; last state ${state}`);
  });

  // Start from a known place, well inside the screen.
  await launcherBarShown(mainId);
  const main = await userMovesMain(driver, mainId, 300, 40);

  await driver.run(`window.__e2e = []; window.addEventListener('vorn:event', (e) => window.__e2e.push(e.detail));`);
  assert.deepEqual(await invoke({ cmd: 'dock_get_state', args: {} }), {
    ok: '{"context":false,"input":false,"listen":false}',
  });
  assert.deepEqual(await invoke({ cmd: 'open_listen_window', args: {} }), { ok: 'null' });
  const heard = await until('the visibility event in "main"', async () => {
    const events = await driver.run('return window.__e2e');
    return events.find((e) => e.event === 'window-visibility-changed') && events;
  });
  assert.deepEqual(
    heard.filter((e) => e.event === 'window-visibility-changed'),
    [{ event: 'window-visibility-changed', payload: { window: 'listen', visible: true }, target: 'main' }],
  );
  assert.deepEqual(await invoke({ cmd: 'dock_get_state', args: {} }), {
    ok: '{"context":false,"input":false,"listen":true}',
  });

  // Docked: centred under "main" with the rail's room at its left, 10 below it.
  const expected = (m) => ({ x: m.x + m.width / 2 - (600 + 58) / 2 + 58, y: m.y + m.height + 10 });
  const [listenId] = await until('a visible 600 x 400 window', () => windowsSized(600, 400).then((f) => f.length && f));
  const want = expected(main);
  let placed;
  await until(`"listen" at ${want.x},${want.y}`, async () => {
    placed = await geometry(listenId);
    return placed.x === want.x && placed.y === want.y;
  }).catch((e) => {
    throw new Error(`${e.message}; last seen ${JSON.stringify(placed)}, "main" ${JSON.stringify(main)}`);
  });
  const listenState = await x11('xprop', '-id', listenId, '_NET_WM_WINDOW_TYPE', '_NET_WM_STATE', 'WM_TRANSIENT_FOR');
  assert.match(listenState, /_NET_WM_WINDOW_TYPE_UTILITY/);
  assert.match(listenState, /_NET_WM_STATE_SKIP_PAGER/);
  assert.match(listenState, new RegExp(`window id # 0x0*${Number(mainId).toString(16)}`));

  // The user moves "main": the docked window follows by the same distance.
  await x11('xdotool', 'windowmove', mainId, '200', '20');
  await until('"listen" following "main"', async () => {
    const g = await geometry(listenId);
    return g.x === want.x - 100 && g.y === want.y - 20;
  });

  // Closing hides it and says so to the pages.
  assert.deepEqual(await invoke({ cmd: 'close_listen_window', args: {} }), { ok: 'null' });
  await until('"listen" hidden', async () => !(await geometry(listenId)).viewable);
  await until('the hidden event', async () => {
    const events = await driver.run('return window.__e2e');
    return events.some((e) => e.event === 'window-visibility-changed' && e.payload.visible === false);
  });

  // "input" opens docked alone under "main", 10 below it; "main" stands far enough right for the
  // history window to fit left of "input".
  const movedMain = await userMovesMain(driver, mainId, 800, 40);
  await driver.run('window.__e2e = [];');
  assert.deepEqual(await invoke({ cmd: 'open_input_window', args: {} }), { ok: 'null' });
  await until('"input" reported visible', async () => {
    const events = await driver.run('return window.__e2e');
    return events.some((e) => e.event === 'window-visibility-changed' && e.payload.window === 'input' && e.payload.visible);
  });
  const [inputId] = await until('the visible "input" window', () => windowsSized(600, 400).then((f) => f.length && f));
  const inputAt = { x: movedMain.x + movedMain.width / 2 - 300, y: movedMain.y + movedMain.height + 10 };
  const input = await until(`"input" at ${inputAt.x},${inputAt.y}`, async () => {
    const g = await geometry(inputId);
    return g.x === inputAt.x && g.y === inputAt.y && g;
  });
  assert.match(await x11('xprop', '-id', inputId, 'WM_TRANSIENT_FOR'), new RegExp(`window id # 0x0*${Number(mainId).toString(16)}`));

  // Its history window sits left of it with its height, and its page starts with the Ask kind.
  assert.deepEqual(await invoke({ cmd: 'open_input_history_window', args: {} }), { ok: 'null' });
  const [historyId] = await until('the visible history window', () => windowsSized(320, 400).then((f) => f.length && f));
  let seen;
  await until(`"inputhistory" left of "input" at ${input.x - 330},${input.y}`, async () => {
    seen = await geometry(historyId);
    return seen.x === input.x - 330 && seen.y === input.y;
  }).catch((e) => {
    throw new Error(`${e.message}, seen at ${seen?.x},${seen?.y}`);
  });
  const historyPage = await driver.windowLabelled('inputhistory');
  assert.equal(await driver.run('return window.__conversationHistoryInitialType'), 'ask');
  assert.equal(await driver.run('return window.location.hash'), '#/inputhistory');
  await driver.run(`window.__e2e = []; window.addEventListener('vorn:event', (e) => window.__e2e.push(e.detail));`);

  // Shown again, it alone is named by the show event, with its own kind.
  const home = await driver.windowLabelled('main');
  assert.deepEqual(await invoke({ cmd: 'close_input_history_window', args: {} }), { ok: 'null' });
  await until('"inputhistory" hidden', async () => !(await geometry(historyId)).viewable);
  assert.deepEqual(await invoke({ cmd: 'open_input_history_window', args: {} }), { ok: 'null' });
  await driver.switchTo(historyPage);
  const shown = await until('the show event in "inputhistory"', async () => {
    const events = await driver.run('return window.__e2e');
    return events.filter((e) => e.event === 'conversationhistory:show').length && events;
  });
  assert.deepEqual(
    shown.filter((e) => e.event === 'conversationhistory:show'),
    [{ event: 'conversationhistory:show', payload: 'ask', target: 'inputhistory' }],
  );

  // Closing "input" hides its history window too and tells the pages.
  await driver.switchTo(home);
  await driver.run('window.__e2e = [];');
  assert.deepEqual(await invoke({ cmd: 'close_input_window', args: {} }), { ok: 'null' });
  await until('"input" and its history hidden', async () =>
    !(await geometry(inputId)).viewable && !(await geometry(historyId)).viewable);
  await until('"input" reported hidden', async () => {
    const events = await driver.run('return window.__e2e');
    return events.some((e) => e.event === 'window-visibility-changed' && e.payload.window === 'input' && !e.payload.visible);
  });
});
