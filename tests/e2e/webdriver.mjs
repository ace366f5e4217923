// A small WebDriver client over the built-in fetch, for driving the app through WebKitWebDriver, and
// the frame every end-to-end script of the app runs in.
import { execFile, spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { promisify } from 'node:util';

export async function freePort() {
  const server = createServer();
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const { port } = server.address();
  await new Promise((ok) => server.close(ok));
  return port;
}

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

export async function until(what, fn, { timeout = 15000, every = 100 } = {}) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    try {
      last = await fn();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    await sleep(every);
  }
  throw new Error(`timed out waiting for ${what} (last: ${last})`);
}

const exec = promisify(execFile);
// The trimmed standard output of a desktop tool (xdotool, xprop, xwininfo, secret-tool).
export const x11 = async (cmd, ...args) => (await exec(cmd, args)).stdout.trim();

// Absolute geometry of an X window as the server has it.
export async function geometry(id) {
  const info = await x11('xwininfo', '-id', id);
  const read = (name) => Number(info.match(new RegExp(`${name}:\\s+(-?\\d+)`))[1]);
  return {
    x: read('Absolute upper-left X'),
    y: read('Absolute upper-left Y'),
    width: read('Width'),
    height: read('Height'),
    viewable: /Map State: IsViewable/.test(info),
  };
}
// The window manager's client windows that are viewable and of a given size.
export async function windowsSized(width, height) {
  const list = await x11('xprop', '-root', '_NET_CLIENT_LIST');
  const found = [];
  for (const id of list.match(/0x[0-9a-f]+/g) ?? []) {
    const g = await geometry(id).catch(() => null);
    if (g && g.viewable && g.width === width && g.height === height) found.push(id);
  }
  return found;
}
// The X window of "main" (titled "Vorn") once it is shown. xdotool's search fails when a window goes
// away while it walks the tree: ask again.
export async function mainWindowId() {
  const found = await until('the window of "main"', () => x11('xdotool', 'search', '--onlyvisible', '--name', '^Vorn$'));
  return found.split('\n')[0];
}

// Resolves the page's promise into {ok} or {err}: the answer of one bridge call as the page sees it.
const INVOKE = `const [text, frame, done] = arguments;
  const target = frame ? document.querySelector('iframe').contentWindow : window;
  target.webkit.messageHandlers.vorn.postMessage(text).then((ok) => done({ ok }), (e) => done({ err: e.message }));`;

// Runs one end-to-end script of the real app: skipped outside the rig (ctest's skip status 77), ended
// by a watchdog when it hangs, and the app, which the driver starts, never outlives it (ctest waits for
// its output pipe). `prepare` runs before the driver starts (the driver and the app inherit the
// environment it leaves); `body(run)` gets the driver as `run.driver` and sets `run.appPid` once it
// knows the app's process; `cleanup` runs last, whatever the outcome.
export async function runE2e(title, body, { timeout = 120000, prepare = async () => {}, cleanup = () => {} } = {}) {
  if (!process.env.VORN_RIG) {
    console.log('skipped: needs the rig (tests/rig/run)');
    cleanup();
    process.exit(77);
  }
  const run = { driver: undefined, appPid: 0 };
  const stopApp = () => {
    try {
      if (run.appPid) process.kill(run.appPid, 'SIGTERM');
    } catch {}
  };
  const watchdog = setTimeout(() => {
    console.error('watchdog: the test took too long');
    stopApp();
    run.driver?.proc.kill('SIGKILL');
    cleanup();
    process.exit(1);
  }, timeout);
  let failed = false;
  try {
    await prepare();
    run.driver = await Driver.start();
    await body(run);
    console.log(`${title}: all checks passed`);
  } catch (e) {
    failed = true;
    console.error(e);
  } finally {
    await run.driver?.stop();
    stopApp();
    clearTimeout(watchdog);
    cleanup();
  }
  process.exit(failed ? 1 : 0);
}

export class Driver {
  static async start() {
    const port = await freePort();
    const proc = spawn('WebKitWebDriver', [`--host=127.0.0.1`, `--port=${port}`], { stdio: ['ignore', 'inherit', 'inherit'] });
    const driver = new Driver(`http://127.0.0.1:${port}`, proc);
    await until('WebKitWebDriver', async () => (await fetch(`${driver.base}/status`)).ok);
    return driver;
  }

  constructor(base, proc) {
    this.base = base;
    this.proc = proc;
  }

  async call(method, path, body) {
    const res = await fetch(`${this.base}${path}`, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await res.json();
    if (!res.ok) throw new Error(`${method} ${path}: ${JSON.stringify(json.value)}`);
    return json.value;
  }

  async newSession(binary, args) {
    const value = await this.call('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } },
    });
    this.session = `/session/${value.sessionId}`;
    return value;
  }

  // Starts the app in automation mode and switches to the loaded page of "main".
  async openApp(binary) {
    await this.newSession(binary, ['--automation']);
    const main = await this.windowLabelled('main');
    await this.pageLoaded();
    return main;
  }

  handles() {
    return this.call('GET', `${this.session}/window/handles`);
  }
  switchTo(handle) {
    return this.call('POST', `${this.session}/window`, { handle });
  }
  newWindow() {
    return this.call('POST', `${this.session}/window/new`, { type: 'window' });
  }
  run(script, args = []) {
    return this.call('POST', `${this.session}/execute/sync`, { script, args });
  }
  runAsync(script, args = []) {
    return this.call('POST', `${this.session}/execute/async`, { script, args });
  }

  // One bridge call from the current page (or from its first sub-frame).
  invoke(message, frame = false) {
    return this.runAsync(INVOKE, [JSON.stringify(message), frame]);
  }
  label() {
    return this.run('return window.__vornWindowLabel');
  }
  // Switches to the page of the window `label` once it is there, and answers its handle.
  windowLabelled(label) {
    return until(`window ${label}`, async () => {
      for (const handle of await this.handles()) {
        await this.switchTo(handle);
        if ((await this.label()) === label) return handle;
      }
    });
  }
  pageLoaded() {
    return until('the page', async () => (await this.run('return document.readyState')) === 'complete');
  }

  async stop() {
    if (this.session) await this.call('DELETE', this.session).catch(() => {});
    this.proc.kill('SIGTERM');
  }
}
