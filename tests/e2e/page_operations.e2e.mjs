// The real app under the rig: what pages do through the WebKit transport beyond commands: operations on
// their own window, the file dialog feeding an upload, native events, and storage shared between windows.
// Usage: node page_operations.e2e.mjs <app binary>
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Driver, onePagePdf as pdf, until } from './webdriver.mjs';

const [app] = process.argv.slice(2);
if (!process.env.VORN_RIG) {
  console.log('skipped: needs the rig (tests/rig/run)');
  process.exit(77);
}

const work = mkdtempSync(join(tmpdir(), 'vorn-page-e2e-'));
const picked = join(work, 'CV.pdf');
const notPicked = join(work, 'other.pdf');
writeFileSync(picked, pdf('Picked in the dialog'));
writeFileSync(notPicked, pdf('Never picked'));
// The first dialog answers the file, the second is cancelled.
writeFileSync(join(work, 'answers'), `${picked}\n\n`);
process.env.VORN_TEST_DIALOG_ANSWERS = join(work, 'answers');

const x11 = (...args) => {
  try {
    return execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
  } catch {
    return '';  // xdotool fails when nothing matches
  }
};

const INVOKE = `const [text, done] = arguments;
  window.webkit.messageHandlers.vorn.postMessage(text).then((ok) => done({ ok }), (e) => done({ err: e.message }));`;
const LISTEN = `window.__heard = []; window.__channel = new BroadcastChannel('vorn-settings-sync');
  window.__channel.onmessage = (e) => window.__heard.push({ channel: e.data });
  window.addEventListener('vorn:event', (e) => window.__heard.push(e.detail));`;

// The driver starts the app; it must not outlive the test (ctest waits for its output pipe).
let driver;
let appPid = 0;
const stopApp = () => {
  try {
    if (appPid) process.kill(appPid, 'SIGTERM');
  } catch {}
};
const watchdog = setTimeout(() => {
  console.error('watchdog: the test took too long');
  stopApp();
  driver?.proc.kill('SIGKILL');
  process.exit(1);
}, 120000);
driver = await Driver.start();
let failed = false;
try {
  await driver.newSession(app, ['--automation']);
  const invoke = async (cmd, args = {}) => driver.runAsync(INVOKE, [JSON.stringify({ cmd, args })]);
  const label = () => driver.run('return window.__vornWindowLabel');
  const ready = () => until('the page', async () => (await driver.run('return document.readyState')) === 'complete');

  const main = await until('window main', async () => {
    for (const handle of await driver.handles()) {
      await driver.switchTo(handle);
      if ((await label()) === 'main') return handle;
    }
  });
  await ready();
  
  const mainWindow = () => x11('search', '--onlyvisible', '--name', '^Vorn$').split('\n').filter(Boolean);
  appPid = await until('the app process', async () => mainWindow().length > 0 && Number(x11('getwindowpid', mainWindow()[0])));
  await driver.newWindow();
  const [other, otherLabel] = await until('a second window', async () => {
    for (const handle of await driver.handles()) {
      await driver.switchTo(handle);
      const name = await label();
      if (name && name !== 'main') return [handle, name];
    }
  });
  await ready();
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
  const ownWindows = () => x11('search', '--onlyvisible', '--pid', String(appPid)).split('\n').filter(Boolean);
  assert.ok(ownWindows().length >= 2, 'main and the driver\'s window');
  await driver
    .run(`window.webkit.messageHandlers.vorn.postMessage(JSON.stringify({ cmd: 'plugin:process|restart' }))`)
    .catch(() => {});  // the old image never answers
  await until('only the restarted window "main"', async () => {
    const ids = ownWindows();
    return ids.length === 1 && mainWindow().includes(ids[0]);
  });
  console.log('page operations end-to-end: all checks passed');
} catch (e) {
  failed = true;
  console.error(e);
} finally {
  await driver.stop();
  stopApp();
  clearTimeout(watchdog);
  rmSync(work, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
