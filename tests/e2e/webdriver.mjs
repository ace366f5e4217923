// A small WebDriver client over the built-in fetch, for driving the app through WebKitWebDriver, and
// the frame every end-to-end script of the app runs in.
import { execFile, execFileSync, spawn } from 'node:child_process';
import {
  chmodSync, closeSync, constants as fsConstants, existsSync, mkdirSync, mkdtempSync, openSync, readdirSync, readFileSync, rmSync, writeFileSync,
  writeSync,
} from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { promisify } from 'node:util';

export async function freePort() {
  const server = createServer();
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const { port } = server.address();
  await new Promise((ok) => server.close(ok));
  return port;
}

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// The timeouts here and in runE2e only stop a hung run: a loaded machine running sanitized builds can take
// tens of seconds for a step that is instant on a quiet one.
export async function until(what, fn, { timeout = 60000, every = 100 } = {}) {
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
// The shown X windows whose title matches the regular expression `name`, case and all: xdotool matches
// titles whatever their case, and a tooltip of the app's, which the pointer resting on the bar brings up,
// is titled "vorn". Nothing when xdotool fails (a window went away while it walked the tree).
export async function shownWindows(name) {
  const ids = (await x11('xdotool', 'search', '--onlyvisible', '--name', name).catch(() => '')).split('\n').filter(Boolean);
  const found = [];
  for (const id of ids) {
    const title = await x11('xdotool', 'getwindowname', id).catch(() => null);
    if (title !== null && new RegExp(name).test(title)) found.push(id);
  }
  return found;
}

// The X window of "main" (titled "Vorn") once it is shown.
export async function mainWindowId() {
  return (await until('the window of "main"', async () => (await shownWindows('^Vorn$'))[0]));
}

// The process of the shown window whose title matches `name`, once there is one.
export const windowPid = (name) =>
  until(`the window ${name}`, async () => {
    const [id] = await shownWindows(name);
    return id && Number(await x11('xdotool', 'getwindowpid', id));
  });

// "main" shows once its page has made it the launcher bar and centred it. A move made before that would
// be undone by the centring: wait for the bar (in the screen's pixels at the desktop's `scale`).
export const launcherBarShown = (id, scale = 1) =>
  until('"main" shown as the launcher bar', async () => {
    const g = await geometry(id);
    return g.viewable && g.width === 420 * scale && g.height === 58 * scale;
  });

// The user drags "main" to x,y: done once the X server has it there and the app has taken the move in
// (its main loop may still hold the report when the server already shows the window moved).
export async function userMovesMain(driver, id, x, y) {
  await x11('xdotool', 'windowmove', id, String(x), String(y));
  const g = await until(`"main" at ${x},${y}`, async () => {
    const now = await geometry(id);
    return now.x === x && now.y === y && now;
  });
  await until(`the app seeing "main" at ${x},${y}`, async () => {
    const { ok } = await driver.invoke('plugin:window|outer_position', { label: 'main' });
    return ok !== undefined && JSON.parse(ok).x === x && JSON.parse(ok).y === y;
  });
  return g;
}

// Resolves the page's promise into {ok} or {err}: the answer of one bridge call as the page sees it.
const INVOKE = `const [text, done] = arguments;
  window.webkit.messageHandlers.vorn.postMessage(text).then((ok) => done({ ok }), (e) => done({ err: e.message }));`;

// Runs one end-to-end script of the real app: skipped outside the rig (ctest's skip status 77), ended
// by a watchdog when it hangs, and the app, which the driver starts, never outlives it (ctest waits for
// its output pipe); the app gets empty data, config and cache folders. `prepare` runs before the driver starts (the driver and the app inherit the
// environment it leaves); `body(run)` gets the driver as `run.driver` and sets `run.appPid` once it
// knows the app's process; `cleanup` runs last, whatever the outcome. The app starts as a returning
// user's (tutorial seen, signed in with a development token unless the environment has one or
// `signedIn` is false), or as a first start's with `firstStart`.
export async function runE2e(
  title,
  body,
  { timeout = 600000, prepare = async () => {}, cleanup = () => {}, firstStart = false, signedIn = true } = {},
) {
  if (!process.env.VORN_RIG) {
    console.log('skipped: needs the rig (tests/rig/run)');
    cleanup();
    process.exit(77);
  }
  const removeFolders = ownFolders({ firstStart, signedIn });
  const finish = () => {
    cleanup();
    removeFolders();
  };
  const run = { driver: undefined, appPid: 0 };
  const stopApp = () => {
    try {
      if (run.appPid) process.kill(run.appPid, 'SIGTERM');
    } catch {}
  };
  const watchdog = setTimeout(() => {
    console.error('watchdog: the test took too long');
    stopApp();
    if (run.driver) process.kill(-run.driver.proc.pid, 'SIGKILL');
    finish();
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
    if (run.appPid) await until('the app to end', () => !processRuns(run.appPid)).catch((e) => console.error(e.message));
    clearTimeout(watchdog);
    cleanup();
    // Its web processes outlive it for a moment and may still write their shader cache there: remove again
    // until nothing is left.
    await until("the run's folders removed", () => (removeFolders(), true)).catch((e) => console.error(e.message));
  }
  process.exit(failed ? 1 : 0);
}

// Whether process `pid` runs (a zombie has ended).
export function processRuns(pid) {
  try {
    return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}

// The web processes (the pages' engine) that app process `pid` started, from the process table.
export function webProcesses(pid) {
  const all = [];
  for (const entry of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const comm = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const [state, ppid] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (state !== 'Z') all.push({ pid: Number(entry), ppid: Number(ppid), comm });
    } catch {}  // the process ended while we looked
  }
  const found = [];
  const walk = (parent) => all.filter((p) => p.ppid === parent).forEach((p) => (found.push(p), walk(p.pid)));
  walk(pid);
  return found.filter((p) => p.comm.startsWith('WebKitWebProces')).map((p) => p.pid);
}

// Whether every thread of process `pid` has stopped on SIGSTOP (or the process has gone).
function stopped(pid) {
  try {
    return readdirSync(`/proc/${pid}/task`).every((task) => {
      const stat = readFileSync(`/proc/${pid}/task/${task}/stat`, 'utf8');
      return /^[tTXZ]/.test(stat.slice(stat.lastIndexOf(')') + 2));
    });
  } catch {
    return true;
  }
}

// Runs `fn` while the web processes of app process `pid` are stopped: no page can change, so the screen
// keeps the last frame they drew however long `fn` takes, as a busy machine needs. Answers the time (ms
// since the epoch, the pages' clock) by which every one of them had stopped: a page change stamped before
// it may be on the screen, one stamped after it came once they went on.
export async function whilePagesStopped(pid, fn) {
  const pids = webProcesses(pid);
  for (const each of pids) process.kill(each, 'SIGSTOP');
  try {
    await until('the web processes to stop', () => pids.every(stopped));
    const since = Date.now();
    await fn();
    return since;
  } finally {
    for (const each of pids) process.kill(each, 'SIGCONT');
  }
}

// Data, settings and cache folders of the run's own, whatever ran before it on the rig, for the app that
// the driver starts next: a returning user's (tutorial seen, signed in with a development token unless the
// environment has one or `signedIn` is false), or a first start's. Answers the function that removes them.
export function ownFolders({ firstStart = false, signedIn = true } = {}) {
  const desktop = mkdtempSync(join(tmpdir(), 'vorn-e2e-'));
  // The GL driver's shader cache would go in the run's cache folder, where a web process still writing it
  // as the app ends makes the folders' removal fail; a fresh folder never gains from it.
  process.env.MESA_SHADER_CACHE_DISABLE = 'true';
  for (const [name, folder] of [['XDG_DATA_HOME', 'data'], ['XDG_CONFIG_HOME', 'config'], ['XDG_CACHE_HOME', 'cache']]) {
    process.env[name] = join(desktop, folder);
    mkdirSync(process.env[name]);
  }
  if (!firstStart) seenTutorial();
  if (!firstStart && signedIn) process.env.VORN_DEV_AUTH_TOKEN ||= 'returning-user-token';
  return () => rmSync(desktop, { recursive: true, force: true });
}

// In the run's own data and config folders, the desktop's default browser for http and https: a script
// in `folder` that records each address it is given; `visited()` lists them.
export function installRecordingBrowser(folder) {
  const opened = join(folder, 'opened');
  const browser = join(folder, 'browser');
  writeFileSync(browser, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(browser, 0o755);
  const applications = join(process.env.XDG_DATA_HOME, 'applications');
  mkdirSync(applications, { recursive: true });
  writeFileSync(
    join(applications, 'vorn-e2e-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Recording browser\nExec=${browser} %u\nNoDisplay=true\n` +
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;\n',
  );
  writeFileSync(
    join(process.env.XDG_CONFIG_HOME, 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=vorn-e2e-browser.desktop\nx-scheme-handler/https=vorn-e2e-browser.desktop\n',
  );
  return { visited: () => (existsSync(opened) ? readFileSync(opened, 'utf8').split('\n').filter(Boolean) : []) };
}

// The settings a returning user's app has saved: the whole record, the tutorial seen.
export function seenTutorial(dataHome = process.env.XDG_DATA_HOME) {
  const folder = join(dataHome, 'com.vorn.app');
  mkdirSync(folder, { recursive: true });
  const settings = {
    audioSource: 'system',
    qualityMode: 'balanced',
    alwaysOnTop: true,
    autoDeleteDays: 30,
    enableNotifications: true,
    hasSeenTutorial: true,
    shortcuts: {},
  };
  writeFileSync(join(folder, 'vorn-settings.json'), JSON.stringify({ settings }));
}

// The live processes of a process group (a zombie waits for its parent and holds nothing open).
function groupMembers(pgid) {
  const members = [];
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const [state, , group] = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      if (Number(group) === pgid && state !== 'Z') members.push(Number(pid));
    } catch {}  // the process ended while we looked
  }
  return members;
}

// Ends a process group and waits for it to be gone; what ignores SIGTERM is killed.
async function endGroup(pgid, signal = 'SIGTERM') {
  try {
    process.kill(-pgid, signal);
    process.kill(-pgid, 'SIGCONT');  // a member stopped mid-shot takes the signal only once it goes on
  } catch {
    return;  // nothing left in it
  }
  await until('the driver and the apps it started to end', () => groupMembers(pgid).length === 0).catch(() => {
    try {
      process.kill(-pgid, 'SIGKILL');
    } catch {}
  });
}

export class Driver {
  // The driver leads a process group of its own, and the apps it starts are in it: ending the group
  // ends every one of them, so no app outlives its run and holds ctest's output open.
  static async start() {
    const port = await freePort();
    const proc = spawn('WebKitWebDriver', [`--host=127.0.0.1`, `--port=${port}`], { stdio: ['ignore', 'inherit', 'inherit'], detached: true });
    const driver = new Driver(`http://127.0.0.1:${port}`, proc);
    await until('WebKitWebDriver', async () => (await fetch(`${driver.base}/status`)).ok);
    return driver;
  }

  // A second driver for the app that process `pid` runs, attached to the inspector server the first
  // driver gave it: WebKitWebDriver ends its session when a page's web process crashes, the app lives on.
  static async attach(pid) {
    const server = readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').find((e) => e.startsWith('WEBKIT_INSPECTOR_SERVER='));
    const target = server.slice(server.indexOf('=') + 1);
    const port = await freePort();
    const proc = spawn('WebKitWebDriver', [`--host=127.0.0.1`, `--port=${port}`, `--target=${target}`], { stdio: ['ignore', 'inherit', 'inherit'], detached: true });
    const driver = new Driver(`http://127.0.0.1:${port}`, proc);
    await until('WebKitWebDriver', async () => (await fetch(`${driver.base}/status`)).ok);
    const [targetAddress, targetPort] = target.split(':');
    const value = await driver.call('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { targetAddress, targetPort: Number(targetPort) } } },
    });
    driver.session = `/session/${value.sessionId}`;
    return driver;
  }

  constructor(base, proc) {
    this.base = base;
    this.proc = proc;
  }

  async call(method, path, body) {
    if (process.env.VORN_E2E_TRACE) console.log(`webdriver: ${method} ${path} ${body === undefined ? '' : JSON.stringify(body).slice(0, 120)}`);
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
    screenReader = join(dirname(binary), 'vorn-screen-shot');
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
  // Calls a command over the page's bridge: { ok: result JSON text } or { err: failure text }.
  invoke(cmd, args = {}) {
    return this.post({ cmd, args });
  }
  // A command's result, failing the test with the command's failure text.
  async result(cmd, args = {}) {
    const reply = await this.invoke(cmd, args);
    if (!('ok' in reply)) throw new Error(`${cmd}: ${JSON.stringify(reply)}`);
    return JSON.parse(reply.ok);
  }
  // In the current page: the text of the first element matching css (null when none), the texts of
  // all of them on lines of their own, whether one exists.
  text(css) {
    return this.run('return document.querySelector(arguments[0])?.textContent ?? null', [css]);
  }
  texts(css) {
    return this.run(`return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent).join('\\n')`, [css]);
  }
  present(css) {
    return this.run('return document.querySelector(arguments[0]) !== null', [css]);
  }
  // Switches to "main" once its launcher bar has played its entrance; returns its handle.
  async launcherBar() {
    const main = await this.windowLabelled('main');
    await this.launcherBarEntered();
    return main;
  }
  // Once the current window's page has gone through its start-up steps to the launcher bar.
  launcherBarEntered() {
    return until('the launcher bar', async () => (await this.run(`return document.querySelector('[data-view="HUB"]')?.dataset.entered`)) === 'true');
  }
  // Once the current page is as a user would see it at rest: its fonts loaded and its entrance animations
  // played (those that loop for ever aside).
  pageSettled() {
    return until('the page to settle', () =>
      this.runAsync(`const done = arguments[arguments.length - 1];
        document.fonts.ready.then(() => done(document.fonts.status === 'loaded' && document.getAnimations().every((a) =>
          a.playState !== 'running' || a.effect?.getComputedTiming().iterations === Infinity)));`));
  }
  // The labels of every window, each read from its own page (leaves the last one current).
  async labels() {
    const found = [];
    for (const handle of await this.handles()) {
      await this.switchTo(handle);
      found.push(await this.label());
    }
    return found;
  }
  // Once no start-up step window (sign-in, permissions, update) is left.
  stepWindowsClosed() {
    const steps = ['auth', 'permissions', 'update'];
    return until('the step windows to close', async () => !(await this.labels()).some((l) => steps.includes(l)));
  }
  async find(css) {
    const found = await this.call('POST', `${this.session}/element`, { using: 'css selector', value: css });
    return Object.values(found)[0];
  }
  // A real click (pointer events through the web view), as the user's.
  async click(css) {
    const element = await this.find(css);
    await this.call('POST', `${this.session}/element/${element}/click`, {});
  }
  // The current window as a PNG file.
  async screenshot(path) {
    writeFileSync(path, Buffer.from(await this.call('GET', `${this.session}/screenshot`), 'base64'));
  }
  // The handle of the window whose page has that label.
  windowLabelled(label) {
    return until(`window ${label}`, async () => {
      for (const handle of await this.handles()) {
        await this.switchTo(handle);
        if ((await this.label()) === label) return handle;
      }
    });
  }

  // One bridge message as it is, from the current page.
  post(message) {
    return this.runAsync(INVOKE, [JSON.stringify(message)]);
  }
  label() {
    return this.run('return window.__vornWindowLabel');
  }
  pageLoaded() {
    return until('the page', async () => (await this.run('return document.readyState')) === 'complete');
  }

  async stop() {
    if (this.session) await this.call('DELETE', this.session).catch(() => {});
    await endGroup(this.proc.pid);
  }
}

const xdotool = (...args) => {
  try {
    return execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
  } catch {
    return '';  // xdotool fails when nothing matches or a window goes away while it looks
  }
};

// The app's own process, found through its launcher window "Vorn", so that a test can move and end it.
export class AppProcess {
  async find() {
    [this.launcher, this.pid] = await until('the app process', async () => {
      const [id] = await shownWindows('^Vorn$');
      const pid = id && Number(xdotool('getwindowpid', id));
      return pid && [id, pid];
    });
  }
  // Windows docked under the launcher land beside each other only when it is well inside the screen;
  // a window fully covered by another gets no rendering updates, so the driver would wait on it forever.
  moveLauncher(x, y) {
    xdotool('windowmove', this.launcher, String(x), String(y));
  }
  stop() {
    try {
      if (this.pid) process.kill(this.pid, 'SIGTERM');
    } catch {}
  }
}

// A 440 Hz tone into the rig's microphone (its FIFO: 48 kHz stereo float), paced in real time.
export class MicFeed {
  start() {
    const { O_WRONLY, O_NONBLOCK } = fsConstants;
    this.fd = openSync(process.env.VORN_TEST_PULSE_FIFO, O_WRONLY | O_NONBLOCK);
    const frames = 960;  // 20 ms
    let n = 0;
    this.timer = setInterval(() => {
      const block = new Float32Array(frames * 2);
      for (let i = 0; i < frames; i++, n++) block[2 * i] = block[2 * i + 1] = 0.3 * Math.sin((2 * Math.PI * 440 * n) / 48000);
      try {
        writeSync(this.fd, Buffer.from(block.buffer));
      } catch {}  // a full pipe drops the block, as a late microphone would
    }, 20);
  }
  stop() {
    clearInterval(this.timer);
    if (this.fd !== undefined) closeSync(this.fd);
    this.fd = undefined;
  }
}

// From the launcher bar: Listen open, and its rail's transcript panel open, as the user has them before a
// session. Answers the handles of the two windows; the rail's is current.
export async function openListenWithTranscript(driver) {
  await driver.click('[data-view="HUB"] button[aria-label="Listen"]');
  const listen = await driver.windowLabelled('listen');
  await until('the Listen view', () => driver.present('[data-testid="listen-start"]'));
  const rail = await driver.windowLabelled('listenrail');
  await until('the rail', () => driver.present('button[aria-label="Transcript"]'));
  await driver.click('button[aria-label="Transcript"]');
  await until('the transcript panel', () => driver.present('[data-testid="rail-transcript"]'));
  return { listen, rail };
}

// tests/servers' stand-in backend and realtime provider in their own process. Points the app (started
// later by the driver, which passes this environment on) at them, signed in with a development token.
export async function startJourneyServers(binary) {
  const proc = spawn(binary, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = [];
  const waiting = [];
  let rest = '';
  proc.stdout.on('data', (chunk) => {
    rest += chunk;
    let at;
    while ((at = rest.indexOf('\n')) >= 0) {
      const line = JSON.parse(rest.slice(0, at));
      rest = rest.slice(at + 1);
      lines.push(line);
      for (const w of [...waiting]) w();
    }
  });
  await until('the journey servers', () => lines.length > 0);
  const [{ api, realtime, ca }] = lines;
  Object.assign(process.env, {
    VORN_API_URL_DEV: api,
    VORN_TEST_REALTIME_URL: realtime,
    VORN_TEST_CA_FILE: ca,
    VORN_DEV_AUTH_TOKEN: 'journey-token',
  });
  return {
    startedAt: Date.now(),
    lines,
    played: () => lines.filter((l) => l.played).map((l) => l.played),
    command: (text) => proc.stdin.write(`${text}\n`),
    stop: () => {
      proc.stdin.end();
      setTimeout(() => proc.kill('SIGKILL'), 2000).unref();
    },
  };
}

// A compositing manager on the rig's desktop, which has none of its own; stop() ends it and waits.
export class Compositor {
  start() {
    this.proc = spawn('xcompmgr', [], { stdio: 'ignore' });
  }
  async stop() {
    if (!this.proc || this.proc.exitCode !== null) return;
    const ended = new Promise((ok) => this.proc.once('exit', ok));
    this.proc.kill('SIGTERM');
    await ended;
  }
}

// The screen reader built beside the app the last session started (tests/rig/screen_shot.cpp).
let screenReader = '';

// The screen as the user sees it, or the rectangle `area` of it, as a binary PPM.
function screenPpm(area) {
  const bounds = area ? [area.x, area.y, area.width, area.height].map(String) : [];
  return execFileSync(screenReader, bounds, { maxBuffer: 64 << 20 });
}

function writePng(ppm, path) {
  writeFileSync(path, execFileSync('pnmtopng', [], { input: ppm, maxBuffer: 64 << 20, stdio: ['pipe', 'pipe', 'ignore'] }));
}

// The pixels of a binary PPM (after its header of magic, width, height and maximum value, each field
// followed by one whitespace byte), and how many there are.
function ppmPixels(ppm) {
  let at = 0;
  const fields = [];
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(ppm[at]))) at++;
    const from = at;
    while (!/\s/.test(String.fromCharCode(ppm[at]))) at++;
    fields.push(ppm.subarray(from, at).toString());
  }
  return { pixels: ppm.subarray(at + 1), count: Number(fields[1]) * Number(fields[2]) };
}

// The rectangle `area` of the screen once it holds still: a compositing manager puts a window's
// new frame on the screen some time after the page has painted it, so a read right after the paint can
// still show the page's previous content. Read again until two reads in a row agree, but for a few
// pixels (a caret that blinks, a dot that slides), and answer the last.
async function settledPpm(area) {
  let last = ppmPixels(screenPpm(area));
  let ppm;
  await until('the screen to hold still', async () => {
    ppm = screenPpm(area);
    const now = ppmPixels(ppm);
    let moved = 0;
    for (let i = 0; i + 2 < now.pixels.length; i += 3)
      if (now.pixels[i] !== last.pixels[i] || now.pixels[i + 1] !== last.pixels[i + 1] || now.pixels[i + 2] !== last.pixels[i + 2]) moved++;
    const still = now.count === last.count && moved <= now.count / 1000;
    last = now;
    return still;
  }, { every: 150 });
  return ppm;
}

// The whole screen as the user sees it (every window of the app together), as a PNG file.
export function screenShot(path) {
  writePng(screenPpm(), path);
}

// The share of pixels other than pure black (0 to 1) that the screen shows where window `id` lies: a
// window that nothing has drawn on the screen is black there. Read from the root window, as the user sees
// it: the window's own contents can be painted while the screen shows something else in its place.
export async function paintedShare(id) {
  const { pixels, count } = ppmPixels(screenPpm(await geometry(id)));
  let lit = 0;
  for (let i = 0; i + 2 < pixels.length; i += 3) if (pixels[i] || pixels[i + 1] || pixels[i + 2]) lit++;
  return count ? lit / count : 0;
}

// Once the rectangle `area` of the screen holds still.
export async function screenStill(area) {
  await settledPpm(area);
}

// Once the screen shows the rectangle `area` drawn and still: more than a background (what a page has not
// drawn on the screen yet is one flat colour), and not changing.
export async function drawnAndStill(area, what = 'the window') {
  await until(`${what} drawn on the screen`, async () => {
    const { pixels, count } = ppmPixels(screenPpm(typeof area === 'function' ? await area() : area));
    let other = 0;
    for (let i = 0; i + 2 < pixels.length; i += 3)
      if (pixels[i] !== pixels[0] || pixels[i + 1] !== pixels[1] || pixels[i + 2] !== pixels[2]) other++;
    return other > count / 100;
  });
  await screenStill(typeof area === 'function' ? await area() : area);
}

// Once the screen shows window `id` drawn and still.
export async function windowDrawnAndStill(id) {
  await drawnAndStill(() => geometry(id));
}

// One window as the user sees it on the screen, from its geometry (the driver's own screenshot waits
// forever on a transparent window).
export async function windowShot(area, path) {
  writePng(await settledPpm(area), path);
}

// The work area of the screen as the window manager publishes it.
export async function workArea() {
  const [x, y, width, height] = (await x11('xprop', '-root', '_NET_WORKAREA')).match(/-?\d+/g).map(Number);
  return { x, y, width, height };
}

// Reloads the current page in a language (the settings are shared by every window), once the new page's
// `ready()` says it shows it (the old page is marked, so that it never passes for the new one); then waits
// for its fonts and two painted frames, so that a shot shows what the user sees.
export async function reloadIn(driver, language, ready) {
  await driver.run(`const settings = JSON.parse(localStorage.getItem('vorn-app-settings') ?? '{}');
    localStorage.setItem('vorn-app-settings', JSON.stringify({ ...settings, appLanguage: arguments[0] }));
    window.__vornE2eReloading = true;
    setTimeout(() => location.reload(), 0);`, [language]);
  await until(`the page in ${language}`, async () =>
    (await driver.run('return !window.__vornE2eReloading && document.readyState')) === 'complete' && ready());
  await painted(driver);
}

// Switches every window to a language as the settings panel does: the record in storage, and the word
// to the other windows on the settings channel.
export function switchLanguage(driver, language) {
  return driver.run(`const settings = JSON.parse(localStorage.getItem('vorn-app-settings') ?? '{}');
    localStorage.setItem('vorn-app-settings', JSON.stringify({ ...settings, appLanguage: arguments[0] }));
    const channel = new BroadcastChannel('vorn-settings-sync');
    channel.postMessage({ type: 'language-change', language: arguments[0] });
    channel.close();`, [language]);
}

// The labels of the close and Listen buttons in each language the journeys shoot.
const BUTTON_LABELS = { en: ['Close', 'Listen'], fr: ['Fermer', 'Écoute'] };

// Switches every window to a language as the settings panel does, then waits until each shown page has
// taken it (none of its buttons is labelled in another language) and painted it. The current window stays
// current.
export async function everyWindowIn(driver, language) {
  const current = await driver.call('GET', `${driver.session}/window`);
  await switchLanguage(driver, language);
  const others = Object.entries(BUTTON_LABELS).filter(([l]) => l !== language).flatMap(([, labels]) => labels);
  for (const handle of await driver.handles()) {
    await driver.switchTo(handle);
    if ((await driver.run('return document.visibilityState')) !== 'visible') continue;
    await until(`window "${await driver.label()}" in ${language}`, () => driver.run(`return ![...document.querySelectorAll('[aria-label], [title]')]
      .some((e) => arguments[0].includes(e.getAttribute('aria-label') ?? e.getAttribute('title')));`, [others]));
    await painted(driver);
  }
  await driver.switchTo(current);
}

// The whole screen once in English and once in French, as `name`-en.png and `name`-fr.png in `folder`;
// the windows are left in English.
export async function screenShotsInEachLanguage(driver, folder, name) {
  for (const language of ['en', 'fr']) {
    await everyWindowIn(driver, language);
    screenShot(join(folder, `${name}-${language}.png`));
  }
  await everyWindowIn(driver, 'en');
}

// Once the current page's fonts are in and two frames were painted since.
export async function painted(driver) {
  await until('the fonts', async () => (await driver.run('return document.fonts.status')) === 'loaded');
  await driver.runAsync('const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));');
}

// A one-page PDF with one line of text.
export function onePagePdf(text) {
  const content = `BT /F1 12 Tf 72 770 Td (${text}) Tj ET`;
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [4 0 R] /Count 1 >>',
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> /Contents 5 0 R >>',
    `<< /Length ${content.length + 1} >>\nstream\n${content}\nendstream`,
  ];
  let out = '%PDF-1.4\n';
  const offsets = objects.map((body, i) => {
    const at = out.length;
    out += `${i + 1} 0 obj\n${body}\nendobj\n`;
    return at;
  });
  const xref = out.length;
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const at of offsets) out += `${String(at).padStart(10, '0')} 00000 n \n`;
  return out + `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
}

// From a bar standing at (700, 40): the bar's Notes button, then the rail's manual notes. Answers the
// notes window's handle once its list can make a note.
export async function openManualNotes(driver, appProcess) {
  appProcess.moveLauncher(700, 40);
  await driver.click('[data-view="HUB"] button[aria-label="Notes"]');
  await driver.windowLabelled('notesrail');
  await until('the rail', () => driver.present('[data-testid="rail-manual"]'));
  await driver.click('[data-testid="rail-manual"]');
  const notes = await driver.windowLabelled('notes');
  await until('the manual notes', () => driver.present('[data-testid="create-note"]'));
  return notes;
}
