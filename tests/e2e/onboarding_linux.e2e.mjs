// What a Linux desktop may withhold, met by the real app's start under the rig:
//   no-sound   no sound server answers: the permissions window says so and lets a signed-in user go on
//              to the launcher bar;
//   no-browser the desktop has no browser to open the sign-in page with: the sign-in window says so at once;
//   wayland    XDG_SESSION_TYPE=wayland with a working microphone: the permissions window is shown
//              anyway, once, for its notice, and the user goes on to the launcher bar.
// The window met is shot in English, then in French.
// Usage: node onboarding_linux.e2e.mjs <app binary> <screenshot folder> <mode>
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readdirSync, rmSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { painted, reloadIn, runE2e, screenShot, shownWindows, until, windowDrawnAndStill, windowPid } from './webdriver.mjs';

const [app, shots, mode] = process.argv.slice(2);
const work = mkdtempSync(join(tmpdir(), 'vorn-onboarding-linux-e2e-'));
if (!['no-sound', 'no-browser', 'wayland'].includes(mode)) throw new Error(`unknown mode ${mode}`);

function prepare() {
  mkdirSync(shots, { recursive: true });
  if (mode === 'no-sound') process.env.PULSE_SERVER = `unix:${join(work, 'no-sound-server')}`;
  if (mode === 'wayland') process.env.XDG_SESSION_TYPE = 'wayland';
  if (mode === 'no-browser') {
    // A desktop with no program for http and https: the system's data folders without their
    // applications, so the opener has nothing to start.
    const share = join(work, 'share');
    mkdirSync(share);
    for (const entry of readdirSync('/usr/share'))
      if (entry !== 'applications') symlinkSync(join('/usr/share', entry), join(share, entry));
    process.env.XDG_DATA_DIRS = share;
  }
}

await runE2e(`onboarding on Linux (${mode})`, async (run) => {
  const { driver } = run;
  // The whole screen once the current page has settled and drawn, and the screen shows its window titled
  // `title` drawn and still.
  const shoot = async (name, title) => {
    await driver.pageSettled();
    await painted(driver);
    const id = await until(`the window "${title}"`, async () => (await shownWindows(`^${title}$`))[0]);
    await windowDrawnAndStill(id);
    screenShot(join(shots, name));
  };
  await driver.openApp(app);
  await driver.run(`localStorage.setItem('vorn-app-settings', JSON.stringify({ appLanguage: 'en' })); location.reload();`);
  await driver.pageLoaded();
  // Main stays hidden while a step window is shown.
  run.appPid = await windowPid('^(Vorn|Sign in|Permissions)$');

  if (mode === 'no-browser') {
    await driver.windowLabelled('auth');
    const notice = async () => {
      await until('the sign-in button', () => driver.present('[data-testid="auth-sign-in"]'));
      await driver.click('[data-testid="auth-sign-in"]');
      await until('the word that the browser did not open', () => driver.present('[data-testid="auth-notice"]'));
      return driver.text('[data-testid="auth-notice"]');
    };
    const english = await notice();
    assert.match(english, /^Your browser could not be opened: ./);
    assert.equal(await driver.run('return document.querySelector(\'[data-testid="auth-sign-in"]\').disabled'), false);
    assert.equal(await driver.present('[data-testid="auth-address"]'), false);
    await shoot('onboarding-no-browser-en.png', 'Sign in');
    // The same window in French: the button pressed again, the notice in the other pack.
    await reloadIn(driver, 'fr', () => driver.present('[data-testid="auth-sign-in"]'));
    assert.notEqual(await notice(), english);
    await shoot('onboarding-no-browser-fr.png', 'Sign in');
    return;
  }

  await driver.windowLabelled('permissions');
  const status = mode === 'no-sound' ? 'restricted' : 'granted';
  const wayOn = async () => {
    await until(`the microphone ${status}`, async () =>
      (await driver.run(`return document.querySelector('[data-testid="permission-microphone"]')?.dataset.status`)) === status);
    assert.equal(await driver.present('[data-testid="wayland-notice"]'), mode === 'wayland');
    await until('the way on', () => driver.present('[data-testid="permissions-continue"]'));
    return driver.text('[data-testid="permissions-continue"]');
  };
  const english = await wayOn();
  if (mode === 'no-sound') assert.match(await driver.text('[data-testid="permission-microphone-status"]'), /^No microphone is available/);
  await shoot(`onboarding-${mode}-en.png`, 'Permissions');
  // The same window in French, before the user goes on from it.
  await reloadIn(driver, 'fr', () => driver.present('[data-testid="permission-microphone"]'));
  assert.notEqual(await wayOn(), english);
  await shoot(`onboarding-${mode}-fr.png`, 'Permissions');
  await driver.click('[data-testid="permissions-continue"]');
  // Updates are off in this build: the update check ends the onboarding at the launcher bar.
  await driver.launcherBar();
  await driver.stepWindowsClosed();
}, { prepare, cleanup: () => rmSync(work, { recursive: true, force: true }), signedIn: mode !== 'no-browser' });
