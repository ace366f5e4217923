// The real app under the rig: start-up, window "main", the embedded page, the bridge, events and the
// second launch. Usage: node shell.e2e.mjs <app binary> <page dist folder>
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { Compositor, runE2e, shownWindows, until, webProcesses, x11 } from './webdriver.mjs';

const [app, dist] = process.argv.slice(2);
const compositor = new Compositor();

await runE2e('shell end-to-end', async (run) => {
  const { driver } = run;
  const invoke = (message) => driver.post(message);
  // The page comes from the embedded table, with its policy header, and has run its module script.
  await driver.openApp(app);
  assert.match(await driver.run('return location.href'), /^vorn-app:\/\/localhost\/index\.html/);
  const page = await driver.runAsync(`const done = arguments[0];
    fetch('/index.html').then(async (r) => done({ type: r.headers.get('content-type'),
      csp: r.headers.get('content-security-policy'), text: await r.text() }));`);
  assert.equal(page.type, 'text/html');
  assert.match(page.csp, /script-src 'self'/);
  assert.equal(page.text, readFileSync(join(dist, 'index.html'), 'utf8'));
  const routed = await driver.runAsync(`const done = arguments[0];
    fetch('/notes?v=2').then(async (r) => done(await r.text()));`);
  assert.equal(routed, page.text, 'an unknown path falls back to the page');

  // The window: shown, frameless; on the rig's desktop, which has no compositing manager, opaque with
  // an opaque page, so that no earlier frame shows through.
  // The start-up steps show and hide "main" until its page has become the launcher bar.
  await driver.launcherBar();
  let ids = (await x11('xdotool', 'search', '--onlyvisible', '--name', '^Vorn$')).split('\n');
  assert.equal(ids.length, 1, 'one visible window "main"');
  run.appPid = Number(await x11('xdotool', 'getwindowpid', ids[0]));
  const info = await x11('xwininfo', '-id', ids[0]);
  assert.match(info, /Depth: 24/);
  assert.match(info, /Map State: IsViewable/);
  assert.match(await x11('xprop', '-id', ids[0], '_MOTIF_WM_HINTS'), /= 0x2, 0x0, 0x0/);
  const opaquePage = () => driver.run(`return document.documentElement.classList.contains('opaque-window')
    && getComputedStyle(document.body).backgroundColor`);
  assert.match(await opaquePage(), /^rgb\(/);

  // A compositor that comes makes the window transparent again (an RGBA visual, a page without a
  // background of its own), and opaque once more when it goes.
  const mainInfo = async () => {
    const [id] = (await x11('xdotool', 'search', '--onlyvisible', '--name', '^Vorn$')).split('\n');
    return x11('xwininfo', '-id', id);
  };
  await compositor.start();
  await until('an RGBA "main" under the compositor', async () => /Depth: 32/.test(await mainInfo()) && !(await opaquePage()));
  await compositor.stop();
  await until('an opaque "main" without the compositor', async () => /Depth: 24/.test(await mainInfo()) && await opaquePage());
  // Built again for each visual: still one window, still frameless.
  ids = await until('one visible window "main" once more', async () => {
    const found = await shownWindows('^Vorn$');
    return found.length === 1 && found;
  });
  assert.match(await x11('xprop', '-id', ids[0], '_MOTIF_WM_HINTS'), /= 0x2, 0x0, 0x0/);

  // Commands through the real bridge: a bound command's result and its argument failure, an unknown
  // name, and shell operations.
  const version = await invoke({ cmd: 'get_version', args: {} });
  assert.match(version.ok, /^"\d+\.\d+\.\d+"$/, JSON.stringify(version));
  assert.deepEqual(await invoke({ cmd: 'open_external', args: { href: 'https://example.com/' } }), {
    err: 'invalid args `url` for command `open_external`: command open_external missing required key url',
  });
  const settings = await invoke({ cmd: 'get_settings', args: {} });
  const record = settings.ok && JSON.parse(settings.ok);
  assert.ok(record && typeof record === 'object' && !Array.isArray(record), JSON.stringify(settings));
  assert.deepEqual(await invoke({ cmd: 'no_such_command', args: {} }), { err: 'Command no_such_command not found' });
  assert.deepEqual(await invoke({ cmd: 'plugin:window|set_focus' }), {
    err: 'Command plugin:window|set_focus not allowed by ACL',
  });
  assert.deepEqual(await invoke({ cmd: 'plugin:event|emit', args: { event: 'e2e-ping', payload: { n: 1 } } }), {
    ok: 'null',
  });
  assert.deepEqual(await invoke('not an object'), { err: 'invalid bridge message: expected a JSON object' });

  // Native events reach the page as {event, payload, target}, in order.
  await driver.run(`window.__e2e = []; window.addEventListener('vorn:event', (e) => window.__e2e.push(e.detail));`);
  await invoke({ cmd: 'plugin:event|emit', args: { event: 'e2e-one', payload: [1, '</script>'] } });
  await invoke({ cmd: 'plugin:event|emit_to', args: { target: 'main', event: 'e2e-two' } });
  const heard = await until('two events', async () => {
    const events = await driver.run('return window.__e2e');
    return events.length >= 2 && events;
  });
  assert.deepEqual(heard, [
    { event: 'e2e-one', payload: [1, '</script>'], target: null },
    { event: 'e2e-two', payload: null, target: 'main' },
  ]);
  assert.equal(await driver.run('window.__vornDispatch = null; return typeof window.__vornDispatch'), 'function');

  // The page has no frames: one of the app's own pages is not loaded into a frame, and a frame that is
  // there (an empty one) reaches no command, by its own bridge or its parent's; nor does the page while
  // the frame is there.
  assert.match(page.csp, /frame-src 'none'; child-src 'none'; form-action 'none'/);
  assert.equal(await driver.runAsync(`const done = arguments[0]; const f = document.createElement('iframe');
    f.onload = () => done(f.contentDocument?.querySelector('#root') ? 'loaded' : 'blocked');
    f.src = '/index.html'; document.body.append(f);`), 'blocked');
  await driver.run(`document.querySelector('iframe').remove(); document.body.append(document.createElement('iframe'));`);
  const refused = { err: 'refused: native commands may be called only from the top-level page' };
  const message = JSON.stringify({ cmd: 'no_such_command' });
  await driver.call('POST', `${driver.session}/frame`, { id: 0 });
  for (const bridge of ['parent.webkit.messageHandlers.vorn', 'window.webkit.messageHandlers.vorn']) {
    const answer = await driver.runAsync(`const [text, done] = arguments; const bridge = ${bridge};
      bridge.postMessage(text).then((ok) => done({ ok }), (e) => done({ err: e.message }));`, [message]);
    assert.deepEqual(answer, refused, `a frame through ${bridge}`);
  }
  await driver.call('POST', `${driver.session}/frame/parent`, {});
  assert.deepEqual(await invoke({ cmd: 'no_such_command' }), refused, 'the page while it holds a frame');
  await driver.run(`document.querySelector('iframe').remove();`);
  assert.notDeepEqual(await invoke({ cmd: 'no_such_command' }), refused, 'the page again once the frame is gone');
  const visits = [];
  const web = createServer((req, res) => (visits.push(req.url), res.end('away')));
  await new Promise((ok) => web.listen(0, '127.0.0.1', ok));
  await driver.run(`location.href = arguments[0];`, [
    `http://127.0.0.1:${web.address().port}/away`,
  ]);
  await new Promise((ok) => setTimeout(ok, 500));
  web.close();
  assert.match(await driver.run('return location.href'), /^vorn-app:\/\/localhost\//);
  assert.deepEqual(visits, [], 'the page never left the app');

  // A second launch hands its arguments over and exits 0; the running app brings "main" forward.
  const created = await driver.newWindow();
  const other = await until('another window to take the focus', async () => {
    const active = await x11('xdotool', 'getactivewindow');
    return active !== ids[0] && active;
  });
  assert.ok(other);
  // The new page goes through the start-up steps too, and a second launch leaves "main" where it is
  // while a step window is shown: wait until that page is the launcher bar and its steps are closed.
  await driver.switchTo(created.handle);
  await driver.launcherBarEntered();
  await driver.stepWindowsClosed();
  await driver.windowLabelled('main');
  await driver.run(`window.__authEvents = [];
    window.addEventListener('vorn:event', (e) => e.detail.event.startsWith('auth:') && window.__authEvents.push(e.detail));`);
  const second = spawn(app, ['vorn://auth/callback?code=e2e'], { stdio: 'inherit' });
  const status = await new Promise((ok) => second.on('exit', (code) => ok(code)));
  assert.equal(status, 0);
  // The forwarded link reaches the sign-in handler, which refuses it: no sign-in was started.
  const linkEvents = await until('the forwarded link to be answered', async () => {
    const events = await driver.run('return window.__authEvents');
    return events.length > 0 && events;
  });
  assert.equal(linkEvents[0].event, 'auth:callback-error');
  await until('"main" to be focused again', async () => (await x11('xdotool', 'getactivewindow')) === ids[0]);
  assert.equal((await shownWindows('^Vorn$')).length, 1);

  // An event addressed to one window reaches every page (the page's global listeners hear it, its
  // window listeners only in that window), but a chat stream's event reaches the asking window's page
  // alone: the second page hears the event for "main", never the chat end for it.
  await driver.switchTo(created.handle);
  await driver.run(`window.__heard = [];
    window.addEventListener('vorn:event', (e) => window.__heard.push(e.detail.event));`);
  assert.notEqual(await driver.label(), 'main');
  assert.deepEqual(await driver.invoke('plugin:event|emit_to', { target: 'main', event: 'e2e-for-main', payload: 1 }),
    { ok: 'null' });
  assert.deepEqual(await driver.invoke('plugin:event|emit_to', { target: 'main', event: 'text-chat-end', payload: null }),
    { ok: 'null' });
  assert.deepEqual(await driver.invoke('plugin:event|emit', { event: 'e2e-for-all' }), { ok: 'null' });
  await until('the broadcast', async () => (await driver.run('return window.__heard')).includes('e2e-for-all'));
  assert.deepEqual(await driver.run('return window.__heard'), ['e2e-for-main', 'e2e-for-all']);
  await driver.windowLabelled('main');
  const mainHeard = (await driver.run('return window.__e2e')).map((e) => e.event);
  assert.deepEqual(mainHeard.filter((name) => name.startsWith('e2e-for-') || name === 'text-chat-end'),
    ['e2e-for-main', 'text-chat-end', 'e2e-for-all']);

  // Every window shares one web process; when it dies, the pages are loaded again in a new one. (The
  // driver's session does not survive the crash, so this check comes last and watches the processes.)
  run.appPid = Number(await x11('xdotool', 'getwindowpid', ids[0]));
  const before = webProcesses(run.appPid);
  assert.equal(before.length, 1, `one web process for ${(await driver.handles()).length} windows`);
  process.kill(before[0], 'SIGKILL');
  await until('a new web process for the reloaded pages', async () => {
    const now = webProcesses(run.appPid);
    return now.length === 1 && now[0] !== before[0];
  });
}, { cleanup: () => compositor.proc?.kill() });
