// The real app under the rig: a window's visibility, addressed to "main", reaches the pages of Listen,
// its rail and Vision as well, while a chat stream's piece addressed to one window reaches that page alone.
// Usage: node window_events.e2e.mjs <app binary>
import assert from 'node:assert/strict';
import { runE2e, until } from './webdriver.mjs';

const [app] = process.argv.slice(2);
const PAGES = ['main', 'listen', 'listenrail', 'context', 'input'];

await runE2e('window events end-to-end', async (run) => {
  const { driver } = run;
  await driver.openApp(app);
  await driver.launcherBar();
  for (const cmd of ['open_listen_window', 'open_listen_rail_window', 'open_context_window', 'open_input_window'])
    assert.deepEqual(await driver.invoke(cmd), { ok: 'null' }, cmd);
  const pages = {};
  for (const label of PAGES) {
    pages[label] = await driver.windowLabelled(label);
    await driver.pageLoaded();
    await driver.run(`window.__e2e = []; window.addEventListener('vorn:event', (e) => window.__e2e.push(e.detail));`);
  }

  await driver.switchTo(pages.main);
  assert.deepEqual(await driver.invoke('close_input_window'), { ok: 'null' });
  // A piece of a chat stream for Vision, then a broadcast: once a page has the broadcast, it has had
  // everything sent before it that was meant to reach it.
  const chunk = { target: 'context', event: 'text-chat-chunk', payload: 'for Vision' };
  assert.deepEqual(await driver.invoke('plugin:event|emit_to', chunk), { ok: 'null' });
  assert.deepEqual(await driver.invoke('plugin:event|emit', { event: 'e2e:marker' }), { ok: 'null' });

  for (const label of PAGES) {
    await driver.switchTo(pages[label]);
    const heard = await until(`the marker in "${label}"`, async () => {
      const events = await driver.run('return window.__e2e');
      return events.some((e) => e.event === 'e2e:marker') && events;
    });
    assert.deepEqual(
      heard.filter((e) => e.event === 'window-visibility-changed' && e.payload.window === 'input'),
      [{ event: 'window-visibility-changed', payload: { window: 'input', visible: false }, target: 'main' }],
      `the visibility event in "${label}"`,
    );
    assert.deepEqual(
      heard.filter((e) => e.event === 'text-chat-chunk'),
      label === 'context' ? [{ event: 'text-chat-chunk', payload: 'for Vision', target: 'context' }] : [],
      `the chat piece in "${label}"`,
    );
  }
});
