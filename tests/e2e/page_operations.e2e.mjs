// The real app under the rig: what pages do through the WebKit transport beyond commands: operations on
// their own window, the file dialog feeding an upload, native events, and storage shared between windows.
// Usage: node page_operations.e2e.mjs <app binary>
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { onePagePdf as pdf, runE2e, shownWindows, until, x11 } from './webdriver.mjs';

const [app] = process.argv.slice(2);

const work = mkdtempSync(join(tmpdir(), 'vorn-page-e2e-'));
const picked = join(work, 'CV.pdf');
const notPicked = join(work, 'other.pdf');
writeFileSync(picked, pdf('Picked in the dialog'));
writeFileSync(notPicked, pdf('Never picked'));
// The first dialog answers the file, the second is cancelled.
writeFileSync(join(work, 'answers'), `${picked}\n\n`);
process.env.VORN_TEST_DIALOG_ANSWERS = join(work, 'answers');

// xdotool fails when nothing matches: that is no window.
const xdotool = (...args) => x11('xdotool', ...args).catch(() => '');
const LISTEN = `window.__heard = []; window.__channel = new BroadcastChannel('vorn-settings-sync');
  window.__channel.onmessage = (e) => window.__heard.push({ channel: e.data });
  window.addEventListener('vorn:event', (e) => window.__heard.push(e.detail));`;

const cleanup = () => rmSync(work, { recursive: true, force: true });
await runE2e('page operations end-to-end', async (run) => {
  const { driver } = run;
  const invoke = (cmd, args = {}) => driver.invoke(cmd, args);
  await driver.openApp(app);
  // The start-up steps size "main" until its page has become the launcher bar; a size set before that
  // would be undone.
  const main = await driver.launcherBar();

  const mainWindow = () => shownWindows('^Vorn$');
  run.appPid = await until('the app process', async () => {
    const [id] = await mainWindow();
    return id && Number(await xdotool('getwindowpid', id));
  });
  await driver.newWindow();
  const [other, otherLabel] = await until('a second window', async () => {
    for (const handle of await driver.handles()) {
      await driver.switchTo(handle);
      const name = await driver.label();
      // The session's own first window holds a blank page, and so does a new one until the app's replaces it.
      const appPage = (await driver.run('return location.protocol')) === 'vorn-app:';
      if (name && name !== 'main' && appPage) return [handle, name];
    }
  });
  await driver.pageLoaded();
  await driver.run(LISTEN);
  await driver.switchTo(main);
  await driver.run(LISTEN);

  // A page sizes its own window, and the page sees the new size.
  assert.deepEqual(await invoke('plugin:window|set_size', { label: 'main', width: 640, height: 360, unit: 'logical' }), {
    ok: 'null',
  });
  await until('the new size', async () => {
    const [w, h] = await driver.run('return [window.innerWidth, window.innerHeight]');
    return w === 640 && h === 360;
  });
  const size = JSON.parse((await invoke('plugin:window|inner_size', { label: 'main' })).ok);
  const scale = JSON.parse((await invoke('plugin:window|scale_factor', { label: 'main' })).ok);
  assert.deepEqual(size, { width: 640 * scale, height: 360 * scale });

  // Closing another window is refused and leaves it open; so are operations the table does not grant.
  assert.deepEqual(await invoke('plugin:window|close', { label: otherLabel }), {
    err: 'Command plugin:window|close not allowed by ACL',
  });
  assert.deepEqual(await invoke('plugin:window|set_always_on_top', { value: true }), {
    err: 'Command plugin:window|set_always_on_top not allowed by ACL',
  });
  assert.deepEqual(await invoke('plugin:process|exit', { code: 0 }), { err: 'Command plugin:process|exit not allowed by ACL' });
  assert.ok(JSON.parse((await invoke('plugin:window|get_all_windows')).ok).includes(otherLabel));
  assert.ok((await driver.handles()).includes(other));

  // Only the path the dialog returned may be uploaded; a cancelled dialog answers null.
  assert.deepEqual(await invoke('upload_resume', { filePath: notPicked }), {
    err: "That file was not chosen in the app's file dialog; please pick it again.",
  });
  const filters = [{ name: 'Resume or context document', extensions: ['pdf', 'docx'] }];
  const chosen = await invoke('plugin:dialog|open', { options: { multiple: false, filters } });
  assert.deepEqual(chosen, { ok: JSON.stringify(picked) });
  const uploaded = await invoke('upload_resume', { filePath: picked });
  assert.equal(JSON.parse(uploaded.ok ?? 'null')?.fileName, 'CV.pdf', JSON.stringify(uploaded));
  assert.deepEqual(await invoke('plugin:dialog|open', { options: { multiple: false, filters } }), { ok: 'null' });

  // A real command's event reaches every window; storage and the broadcast channel are shared.
  const note = JSON.parse((await invoke('create_note', { title: 'From e2e', content: 'body' })).ok);
  await driver.run(`localStorage.setItem('vorn-e2e', 'shared'); window.__channel.postMessage({ from: 'main' });`);
  const heardHere = await until('the note event in main', async () => {
    const heard = await driver.run('return window.__heard');
    return heard.find((e) => e.event === 'notes:created');
  });
  assert.equal(heardHere.payload.id, note.id);
  assert.equal(heardHere.target, null);
  await driver.switchTo(other);
  const heardThere = await until('the note event and the channel message in the other window', async () => {
    const heard = await driver.run('return window.__heard');
    const event = heard.find((e) => e.event === 'notes:created');
    const message = heard.find((e) => e.channel);
    return event && message && { event, message };
  });
  assert.equal(heardThere.event.payload.title, 'From e2e');
  assert.deepEqual(heardThere.message.channel, { from: 'main' });
  assert.equal(await driver.run(`return localStorage.getItem('vorn-e2e')`), 'shared');

  // Restart replaces the process image in place: the same process id shows only a new window "main" (X11
  // may give it the old window's id). The driver's session ends with the old image, so this comes last.
  const ownWindows = async () =>
    (await xdotool('search', '--onlyvisible', '--pid', String(run.appPid))).split('\n').filter(Boolean);
  assert.ok((await ownWindows()).length >= 2, 'main and the driver\'s window');
  await driver
    .run(`window.webkit.messageHandlers.vorn.postMessage(JSON.stringify({ cmd: 'plugin:process|restart' }))`)
    .catch(() => {});  // the old image never answers
  // The new image shows "main" only once its page has set its frame: a whole start, slow on a loaded machine.
  await until('only the restarted window "main"', async () => {
    const ids = await ownWindows();
    return ids.length === 1 && (await mainWindow()).includes(ids[0]);
  }, { timeout: 300000 });
}, { cleanup });
