// The real app under the rig, signing in through the browser: `sign_in` hands the sign-in page to the
// desktop's browser (here a recording stand-in), and a second launch carrying the site's vorn://auth
// link reaches the running app, which exchanges a one-time code (or takes a token) and signs in, once.
// Runs inside tests/rig/with-keyring, so that the token lands in a real Secret Service.
// Usage: node signin.e2e.mjs <app binary> <vorn_signin_backend binary>
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { installRecordingBrowser, runE2e, until, windowPid, x11 } from './webdriver.mjs';

const [app, backendBinary] = process.argv.slice(2);
const unique = `${process.pid}-${Date.now()}`;
const exchangedToken = `e2e-exchanged-token-${unique}`;
const linkToken = `e2e-link-token-${unique}`;
const code = `e2e-one-time-code-${unique}`;

const work = mkdtempSync(join(tmpdir(), 'vorn-signin-e2e-'));
delete process.env.VORN_DEV_AUTH_TOKEN;
let browser;

// Before the app starts: the browser, and the backend, which writes its address first and then one
// line per request it received.
let backend;
const requests = [];
async function prepare() {
  browser = installRecordingBrowser(work);
  backend = spawn(backendBinary, [exchangedToken], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = createInterface({ input: backend.stdout });
  process.env.VORN_API_URL_DEV = await new Promise((ok) => lines.once('line', ok));
  lines.on('line', (line) => requests.push(JSON.parse(line)));
}
const cleanup = () => {
  backend?.kill('SIGTERM');
  rmSync(work, { recursive: true, force: true });
};

// Each file below `folder`, with its text.
function filesBelow(folder) {
  if (!existsSync(folder)) return [];
  return readdirSync(folder, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => join(entry.parentPath ?? entry.path, entry.name))
    .map((path) => ({ path, text: readFileSync(path, 'latin1') }));
}

await runE2e(
  'sign-in end-to-end',
  async (run) => {
    const url = process.env.VORN_API_URL_DEV;
    const exchanges = () => requests.filter((r) => r.target === '/api/auth/electron/exchange');

    const { driver } = run;
    const invoke = (cmd, args = {}) => driver.invoke(cmd, args);
    await driver.openApp(app);
    // Signed out, the app opens its sign-in window in place of the launcher bar.
    run.appPid = await windowPid('^Sign in$');
    await driver.run(`window.__auth = [];
      window.addEventListener('vorn:event', (e) => e.detail.event.startsWith('auth:') && window.__auth.push(e.detail));`);
    const authEvents = async (count) =>
      until(`${count} auth events`, async () => {
        const events = await driver.run('return window.__auth');
        return events.length >= count && events;
      });
    // A later launch of the app with the link the site sends the browser to.
    const launchWith = (link) =>
      new Promise((ok) => spawn(app, [link], { stdio: 'inherit' }).on('exit', (status) => ok(status)));
    const authState = async () => JSON.parse((await invoke('get_auth_state')).ok);

    // The sign-in page goes to the desktop's browser.
    assert.deepEqual(await invoke('sign_in'), { ok: JSON.stringify(`${url}/signin?redirect=electron`) });
    const { visited } = browser;
    await until('the browser to be given the sign-in page', async () => visited().length === 1);
    assert.deepEqual(visited(), [`${url}/signin?redirect=electron`]);

    // The site's link with a one-time code: the second launch hands it over and ends; the running app
    // exchanges the code and is signed in.
    assert.equal(await launchWith(`vorn://auth?code=${code}&source=desktop`), 0);
    const [success] = await authEvents(1);
    assert.deepEqual(success, { event: 'auth:callback-success', payload: { token: exchangedToken }, target: null });
    assert.equal(exchanges().length, 1);
    assert.deepEqual(JSON.parse(exchanges()[0].body), { code, source: 'desktop' });
    assert.equal(exchanges()[0].method, 'POST');
    assert.equal(exchanges()[0].authorization, '');
    assert.deepEqual(await authState(), { isAuthenticated: true, token: exchangedToken });
    assert.equal(await x11('secret-tool', 'lookup', 'service', 'vorn-app', 'account', 'session-token'), exchangedToken);
    assert.deepEqual(await invoke('validate_token', { token: exchangedToken }), { ok: '{"email":"e2e@example.com"}' });

    // The sign-in is used up: a second link changes nothing and reaches no backend.
    assert.equal(await launchWith(`vorn://auth?code=${code}-again`), 0);
    assert.equal(await launchWith(`vorn://auth?token=${linkToken}`), 0);
    const refused = (await authEvents(3)).slice(1);
    assert.deepEqual(
      refused.map((e) => e.event),
      ['auth:callback-error', 'auth:callback-error'],
    );
    assert.equal(exchanges().length, 1);
    assert.deepEqual(await authState(), { isAuthenticated: true, token: exchangedToken });

    // A new sign-in answered by a link carrying the token itself: kept as it is, no exchange.
    assert.deepEqual(await invoke('sign_in'), { ok: JSON.stringify(`${url}/signin?redirect=electron`) });
    await until('the browser to be given the sign-in page again', async () => visited().length === 2);
    assert.equal(await launchWith(`vorn://auth?token=${linkToken}`), 0);
    const [, , , second] = await authEvents(4);
    assert.deepEqual(second, { event: 'auth:callback-success', payload: { token: linkToken }, target: null });
    assert.deepEqual(await authState(), { isAuthenticated: true, token: linkToken });
    assert.equal(await x11('secret-tool', 'lookup', 'service', 'vorn-app', 'account', 'session-token'), linkToken);
    assert.equal(exchanges().length, 1);

    // Neither token nor the code was written to the app's files (its log among them).
    const files = filesBelow(join(process.env.XDG_DATA_HOME, 'com.vorn.app'));
    assert.ok(
      files.some((f) => f.path.endsWith('.log') && f.text.includes('Auth callback')),
      'the log file records the sign-ins',
    );
    for (const secret of [exchangedToken, linkToken, code])
      for (const file of files) assert.ok(!file.text.includes(secret), `${file.path} holds a secret`);
  },
  { prepare, cleanup, signedIn: false },
);
