// The real app's first start under the rig: the tour in "main", the sign-in window answered by the
// site's vorn://auth link from the recording browser, the permissions window waiting for a microphone
// until one is connected, then the launcher bar. Then a signed-out start whose sign-in window the user
// closes: the app ends, with status 0. Every window the user meets must be painted on the X server (a
// mapped window that the toolkit does not draw stays black there, whatever its page shows), and each
// step is shot as the user sees the whole screen, once its page has settled.
// Runs inside tests/rig/with-keyring (the token lands in a real Secret Service), beside a sound server
// of its own that has no microphone until the test connects one.
// Usage: node onboarding.e2e.mjs <app binary> <vorn_signin_backend binary> <screenshot folder> [language]
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import {
  drawnAndStill, geometry, installRecordingBrowser, painted as pagePainted, paintedShare, processRuns, runE2e, screenShot, shownWindows, until,
  whilePagesStopped, windowDrawnAndStill, windowPid, x11,
} from './webdriver.mjs';

const [app, backendBinary, shots, language = 'en'] = process.argv.slice(2);
const token = `e2e-onboarding-token-${process.pid}`;
const work = mkdtempSync(join(tmpdir(), 'vorn-onboarding-e2e-'));
delete process.env.VORN_DEV_AUTH_TOKEN;

// A sound server with a null sink and no source: the microphone is missing until connectMicrophone.
let sound;
function startSoundServer() {
  const folder = join(work, 'pulse');
  for (const sub of ['', 'home', 'runtime', 'state']) mkdirSync(join(folder, sub), { recursive: true, mode: 0o700 });
  const socket = join(folder, 'native');
  writeFileSync(
    join(folder, 'default.pa'),
    `load-module module-native-protocol-unix auth-anonymous=1 socket=${socket}\n` +
      'load-module module-null-sink sink_name=e2e_out\nset-default-sink e2e_out\n',
  );
  const env = { ...process.env, HOME: join(folder, 'home'), XDG_RUNTIME_DIR: join(folder, 'runtime'), PULSE_STATE_PATH: join(folder, 'state') };
  delete env.DBUS_SESSION_BUS_ADDRESS;
  delete env.DISPLAY;
  sound = spawn('pulseaudio', ['-n', '-F', join(folder, 'default.pa'), '--daemonize=no', '--exit-idle-time=-1',
    '--disallow-exit', '--use-pid-file=no', '--log-target=stderr', '--log-level=error'], { env, stdio: 'inherit' });
  process.env.PULSE_SERVER = `unix:${socket}`;
  return until('the sound server', () => x11('pactl', 'info').then(() => true));
}
async function connectMicrophone() {
  await x11('pactl', 'load-module', 'module-null-source', 'source_name=e2e_mic');
  await x11('pactl', 'set-default-source', 'e2e_mic');
}

let backend;
let browser;
async function prepare() {
  mkdirSync(shots, { recursive: true });
  browser = installRecordingBrowser(work);
  await startSoundServer();
  backend = spawn(backendBinary, [token], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = createInterface({ input: backend.stdout });
  process.env.VORN_API_URL_DEV = await new Promise((ok) => lines.once('line', ok));
}
const cleanup = () => {
  backend?.kill('SIGTERM');
  sound?.kill('SIGTERM');
  rmSync(work, { recursive: true, force: true });
};


// The X window titled `title` once the X server shows it painted: black is what a window that was
// never drawn shows, and no view of the app is mostly black.
async function painted(title) {
  const id = await until(`the window "${title}"`, async () => (await shownWindows(`^${title}$`))[0]);
  await until(`the window "${title}" painted on the X server`, async () => (await paintedShare(id)) > 0.5);
  return id;
}

// What each demonstration shows at its fullest: its shot waits for that phase.
const FULLEST = {
  listen: ['demo-listen', 'done'], 'vision-live': ['demo-vision', 'done'], 'ask-live': ['demo-ask', 'done'],
  'notes-automatic': ['demo-notes-automatic', 'shown'], 'notes-manual': ['demo-notes-manual', 'detail'],
};

// Every change of a demonstration's phase, stamped with the page's clock and its count of frames drawn.
const PHASE_LOG = `if (!window.__vornPhases) {
  const log = (window.__vornPhases = { frames: 0, changes: [] });
  const tick = () => { log.frames++; requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
  new MutationObserver((records) => records.forEach(({ target }) =>
    log.changes.push({ demo: target.dataset.testid, phase: target.dataset.phase, at: Date.now(), frame: log.frames })))
    .observe(document.body, { subtree: true, attributes: true, attributeFilter: ['data-phase'] });
}`;
// Once demonstration arguments[0] has been in phase arguments[1] for a few frames (the screen shows that phase)
// and nothing on the page still moves in: which change brought it there, the lowest bottom of its parts, the top of
// the button under it, and its box in the screen's pixels relative to the window. Else null.
const FULLEST_NOW = `const [demo, phase] = arguments;
  const { changes, frames } = window.__vornPhases;
  const change = changes.findLastIndex((c) => c.demo === demo);
  const element = document.querySelector('[data-testid="' + demo + '"]');
  if (change < 0 || changes[change].phase !== phase || frames - changes[change].frame < 3 || !element) return null;
  if (document.getAnimations().some((a) => a.playState === 'running' && a.effect?.getComputedTiming().iterations !== Infinity))
    return null;
  const box = element.getBoundingClientRect();
  return {
    change,
    lowest: Math.max(...[...element.children].map((c) => c.getBoundingClientRect().bottom)),
    button: document.querySelector('[data-testid="tutorial-next"]').getBoundingClientRect().top,
    box: [box.left, box.top, box.width, box.height].map((v) => Math.round(v * devicePixelRatio)),
  };`;

await runE2e(
  'onboarding end-to-end',
  async (run) => {
    const { driver } = run;
    // The whole screen, once the current page has settled and drawn, and the window titled `title` is painted; a step
    // window also once the screen shows it still (the tour as a whole never holds still: its demonstrations play in loops).
    const shot = async (name, title) => {
      await driver.pageSettled();
      await pagePainted(driver);
      const id = await painted(title);
      if (title !== 'Vorn') await windowDrawnAndStill(id);
      screenShot(join(shots, `onboarding-${name}-${language}.png`));
    };
    const step = () => driver.run(`return document.querySelector('[data-view="LoadingScreen"]')?.dataset.step ?? null`);
    const onStep = (name) => until(`the onboarding step ${name}`, async () => (await step()) === name);

    await driver.openApp(app);
    // The interface language is the pages' shared storage: every window after this one reads it.
    await driver.run(`localStorage.setItem('vorn-app-settings', JSON.stringify({ appLanguage: arguments[0] })); location.reload();`, [language]);
    await driver.pageLoaded();
    run.appPid = await windowPid('^Vorn$');
    // The first step draws nothing over the desktop and lasts only until the sign-in state is read.
    if ((await step()) === 'loading') screenShot(join(shots, `onboarding-loading-${language}.png`));

    // The tour, step by step, to its last button; each step shot at its fullest.
    const tourStep = () => driver.run(`return document.querySelector('[data-testid="tutorial-step"]')?.dataset.step ?? null`);
    const seen = [];
    for (let at = await until('the tour', tourStep); ; ) {
      seen.push(at);
      if (FULLEST[at]) {
        const [demo, phase] = FULLEST[at];
        await driver.run(PHASE_LOG);
        const frame = await geometry(await painted('Vorn'));
        // The demonstration plays in a loop: its shot is taken with the pages stopped once it is at its fullest,
        // drawn there and done moving in. It counts when the demonstration was still in that phase when they
        // stopped; else the next round is shot. The bound only stops a demonstration that never gets there.
        for (let tries = 0; ; tries++) {
          assert.ok(tries < 50, `${at}: the demonstration never stayed at its fullest until the pages stopped`);
          const fullest = await until(`the ${at} demonstration at ${phase}`, () => driver.run(FULLEST_NOW, [demo, phase]));
          // It keeps to its area, as this engine lays it out: nothing of it reaches down to the button under it.
          assert.ok(fullest.lowest <= fullest.button, `${at}: the demonstration reaches ${fullest.lowest}, its button starts at ${fullest.button}`);
          const [x, y, width, height] = fullest.box;
          const since = await whilePagesStopped(run.appPid, async () => {
            await drawnAndStill({ x: frame.x + x, y: frame.y + y, width, height }, `the ${at} demonstration`);
            screenShot(join(shots, `onboarding-tour-${at}-${language}.png`));
          });
          const changedBefore = await driver.run(`return window.__vornPhases.changes.slice(arguments[0] + 1)
            .some((c) => c.demo === arguments[1] && c.at <= arguments[2])`, [fullest.change, demo, since]);
          if (!changedBefore) break;
        }
      } else {
        await shot(`tour-${at}`, 'Vorn');
      }
      if (at === 'welcome') {
        // The tour's handwriting is the bundled face here: a Linux desktop has none of the others in its stack.
        const faces = await driver.run(`return [...document.fonts].filter((f) => f.status === 'loaded').map((f) => f.family.replace(/"/g, ''))`);
        assert.ok(faces.includes('Comic Neue'), JSON.stringify(faces));
      }
      await driver.click('[data-testid="tutorial-next"]');
      if (at === 'ready') break;
      const before = at;
      at = await until(`the tour past ${before}`, async () => {
        const now = await tourStep();
        return now !== before && now;
      });
    }
    assert.deepEqual(seen, ['welcome', 'listen', 'vision-live', 'ask-live', 'notes-automatic', 'notes-manual', 'ready']);
    await onStep('auth');
    assert.equal((await driver.result('get_settings')).hasSeenTutorial, true);

    // Sign-in: the button hands the site to the browser; its link comes back through a second launch.
    await driver.windowLabelled('auth');
    await until('the sign-in button', () => driver.present('[data-testid="auth-sign-in"]'));
    await shot('sign-in', 'Sign in');
    // A link without its code is refused, and the window says so.
    const linkWithoutCode = await new Promise((ok) => spawn(app, ['vorn://auth'], { stdio: 'inherit' }).on('exit', ok));
    assert.equal(linkWithoutCode, 0);
    await until('the sign-in error', () => driver.present('[data-testid="auth-error"]'));
    await shot('sign-in-error', 'Sign in');
    await driver.click('[data-testid="auth-sign-in"]');
    await until('the browser to be given the sign-in page', async () => browser.visited().length === 1);
    assert.deepEqual(browser.visited(), [`${process.env.VORN_API_URL_DEV}/signin?redirect=electron`]);
    await until('the offer to try again', () => driver.present('[data-testid="auth-retry"]'));
    await shot('sign-in-retry', 'Sign in');
    const launched = await new Promise((ok) => spawn(app, [`vorn://auth?token=${token}`], { stdio: 'inherit' }).on('exit', ok));
    assert.equal(launched, 0);

    // No microphone yet: the permissions window waits for one, and moves on once it is connected.
    await driver.windowLabelled('permissions');
    await until('the missing microphone', async () =>
      (await driver.run(`return document.querySelector('[data-testid="permission-microphone"]')?.dataset.status`)) === 'restricted');
    await shot('permissions', 'Permissions');
    await driver.windowLabelled('main');
    assert.equal(await step(), 'permissions');
    assert.equal(await x11('secret-tool', 'lookup', 'service', 'vorn-app', 'account', 'session-token'), token);
    await connectMicrophone();

    // The update check finds updates off and ends the onboarding: the launcher bar, the step windows gone.
    await driver.launcherBar();
    await shot('launcher', 'Vorn');
    await driver.stepWindowsClosed();
    await driver.windowLabelled('main');
    assert.ok(processRuns(run.appPid), 'the program closes of the step windows leave the app running');
    assert.deepEqual(await driver.result('get_auth_state'), { isAuthenticated: true, token });

    // A later start, signed out: the user closes the sign-in window, and the app ends with status 0.
    await driver.stop();
    run.driver = undefined;
    if (processRuns(run.appPid)) process.kill(run.appPid, 'SIGTERM');
    await until('the first app to end', () => !processRuns(run.appPid));
    run.appPid = 0;
    await x11('secret-tool', 'clear', 'service', 'vorn-app', 'account', 'session-token');
    const second = spawn(app, [], { stdio: 'inherit' });
    const ended = new Promise((ok) => second.on('exit', (status, signal) => ok({ status, signal })));
    run.appPid = second.pid;
    const pid = await windowPid('^Sign in$');
    assert.equal(pid, second.pid, 'the sign-in window is the new process');
    const id = await painted('Sign in');
    await x11('xdotool', 'windowactivate', '--sync', id);
    await x11('xdotool', 'key', '--clearmodifiers', 'alt+F4');
    assert.deepEqual(await ended, { status: 0, signal: null });
    run.appPid = 0;
  },
  { prepare, cleanup, firstStart: true },
);
