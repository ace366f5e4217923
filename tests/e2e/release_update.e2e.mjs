// The real app updating itself under the rig: scripts/package makes release N and release N+1 from this
// build's apps, signed with a key made here; N is installed into a home of its own as a user would
// unpack it; the update host serves N+1's manifest and archive over HTTPS; the installed app finds N+1,
// installs it and restarts into it, and the tree it replaced is gone once N+1 has started.
// Usage: node release_update.e2e.mjs <scripts/package> <app N> <version N> <app N+1> <version N+1>
//          <vorn_release_host binary>
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, realpathSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { Driver, runE2e, shownWindows, until, x11 } from './webdriver.mjs';

const [packageScript, appN, versionN, appNext, versionNext, hostBinary] = process.argv.slice(2);
const platform = process.arch === 'arm64' ? 'linux-aarch64' : 'linux-x86_64';
const notes = 'Faster start-up.\nA "quoted" word and a back\\slash.';

const work = mkdtempSync(join(tmpdir(), 'vorn-update-e2e-'));
const home = join(work, 'home');
const published = join(work, 'published');
const tree = join(home, '.local/lib/vorn');
const previousTree = join(home, '.local/lib/.vorn-previous');
const stagingTree = join(home, '.local/lib/.vorn-staging');
const launcher = join(home, '.local/bin/vorn');

let host;
const served = [];
const cleanup = () => {
  host?.stdin.end();
  rmSync(work, { recursive: true, force: true });
};

function pack(app, version, out, extra = []) {
  execFileSync(packageScript, ['--app', app, '--version', version, '--key', join(work, 'release.key'),
    '--base-url', hostUrl, '--out', out, ...extra], { stdio: ['ignore', 'inherit', 'inherit'] });
  return join(out, `vorn-${version}-${platform}.tar.gz`);
}

let hostUrl;
async function prepare() {
  mkdirSync(published, { recursive: true });
  host = spawn(hostBinary, [published], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = createInterface({ input: host.stdout });
  const { url, ca } = JSON.parse(await new Promise((ok) => lines.once('line', ok)));
  lines.on('line', (line) => served.push(JSON.parse(line)));
  hostUrl = url;

  // The key pair of this run, outside the repository like a real one.
  execFileSync('minisign', ['-G', '-W', '-f', '-p', join(work, 'release.pub'), '-s', join(work, 'release.key')],
    { stdio: 'ignore' });
  const archiveN = pack(appN, versionN, join(work, 'release-n'));
  writeFileSync(join(work, 'notes.txt'), notes);
  pack(appNext, versionNext, published, ['--notes', join(work, 'notes.txt')]);

  // The user's install of N: check the signature, unpack into ~/.local.
  execFileSync('minisign', ['-V', '-q', '-p', join(work, 'release.pub'), '-m', archiveN]);
  mkdirSync(join(home, '.local'), { recursive: true });
  execFileSync('tar', ['-xzf', archiveN, '-C', join(home, '.local')]);
  execFileSync('desktop-file-validate', [join(home, '.local/share/applications/vorn.desktop')]);

  // The app reads its update settings from these only in automation mode.
  Object.assign(process.env, {
    HOME: home,
    VORN_TEST_UPDATE_URL: `${url}/latest.json`,
    VORN_TEST_UPDATE_PUBKEY: readFileSync(join(work, 'release.pub')).toString('base64'),
    VORN_TEST_CA_FILE: ca,
  });
}

// The app's process that shows the launcher window "Vorn", or the update prompt that its start-up opens
// in its place when it finds an update (xdotool fails while windows come and go).
async function shownAppPid() {
  try {
    const [id] = await shownWindows('^(Vorn|Update Available)$');
    return id ? Number(await x11('xdotool', 'getwindowpid', id)) : 0;
  } catch {
    return 0;
  }
}

const running = (pid) => {
  try {
    return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
};

await runE2e('release update end-to-end', async (run) => {
  assert.equal(readFileSync(join(tree, '.vorn-release'), 'utf8').trim(), versionN);
  assert.match(execFileSync(join(tree, 'native-bin/audiotee'), ['--help'], { encoding: 'utf8' }), /--sample-rate/);

  // N, started by its launcher, finds N+1 with its notes.
  await run.driver.openApp(launcher);
  assert.deepEqual(await run.driver.invoke('get_version'), { ok: JSON.stringify(versionN) });
  const offer = await run.driver.invoke('check_for_update');
  assert.deepEqual(JSON.parse(offer.ok ?? 'null'), { available: true, version: versionNext, body: notes }, JSON.stringify(offer));
  const oldPid = await until('the app of N', shownAppPid);
  run.appPid = oldPid;
  const oldBinary = statSync(`/proc/${oldPid}/exe`).ino;

  // A second start (as a vorn:// link from the browser would make) only hands its arguments over: it
  // leaves alone the folders that the running instance's install may be filling.
  mkdirSync(join(stagingTree, 'native-bin'), { recursive: true });
  writeFileSync(join(stagingTree, 'native-bin/audiotee'), 'half unpacked');
  const second = spawn(launcher, ['vorn://auth?code=none'], { stdio: 'ignore' });
  const secondStatus = await new Promise((ok) => second.on('exit', (code) => ok(code)));
  assert.equal(secondStatus, 0);
  assert.equal(readFileSync(join(stagingTree, 'native-bin/audiotee'), 'utf8'), 'half unpacked');

  // install_update never answers: the process that asked is replaced.
  await run.driver.run(`window.webkit.messageHandlers.vorn.postMessage(JSON.stringify({cmd: 'install_update', args: {}}))
    .catch((e) => { document.title = 'update failed: ' + e.message; }); return true;`);
  // Download, signature check, unpack, and a whole new start of the app: longer than one step.
  const newPid = await until('the restarted app', async () => {
    const pid = await shownAppPid();
    return pid && pid !== oldPid && pid;
  }, { timeout: 180000, every: 250 });
  run.appPid = newPid;
  await until('the app of N to end', () => !running(oldPid));

  // The restarted process runs N+1's executable from the tree, with no argument, not as our child.
  // The manifest is read by each check (the test's, the install's, and the start-up's of each version);
  // the package is downloaded once.
  assert.ok(served.every((s) => s.status === 200), JSON.stringify(served));
  assert.deepEqual(new Set(served.map((s) => s.target)), new Set(['/latest.json', `/vorn-${versionNext}-${platform}.tar.gz`]));
  assert.equal(served.filter((s) => s.target.endsWith('.tar.gz')).length, 1);
  assert.ok(served.filter((s) => s.target === '/latest.json').length >= 2);
  assert.equal(readFileSync(join(tree, '.vorn-release'), 'utf8').trim(), versionNext);
  assert.equal(realpathSync(`/proc/${newPid}/exe`), realpathSync(join(tree, 'vorn')));
  const newBinary = statSync(`/proc/${newPid}/exe`).ino;
  assert.equal(newBinary, statSync(join(tree, 'vorn')).ino);
  assert.notEqual(newBinary, oldBinary);
  assert.deepEqual(readFileSync(`/proc/${newPid}/cmdline`, 'utf8').split('\0').filter(Boolean), [join(tree, 'vorn')]);
  const parent = Number(readFileSync(`/proc/${newPid}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
  assert.notEqual(parent, oldPid);
  // Once N+1 has started, the tree of N goes; the launcher and the desktop entry stay as installed.
  await until('the replaced tree removed', () => !existsSync(previousTree));
  assert.deepEqual(readdirSync(join(home, '.local/lib')).sort(), ['.vorn.lock', 'vorn']);
  assert.ok(existsSync(launcher) && existsSync(join(home, '.local/share/applications/vorn.desktop')));

  // Ended and started again by its launcher, the installed app is N+1 and offers nothing newer.
  process.kill(newPid, 'SIGTERM');
  await until('the restarted app to end', () => !running(newPid));
  await run.driver.stop();
  run.driver = await Driver.start();
  await run.driver.openApp(launcher);
  run.appPid = await until('the app of N+1', shownAppPid);
  assert.equal(statSync(`/proc/${run.appPid}/exe`).ino, newBinary);
  assert.deepEqual(await run.driver.invoke('get_version'), { ok: JSON.stringify(versionNext) });
  assert.deepEqual(await run.driver.invoke('check_for_update'), {
    ok: JSON.stringify({ available: false, version: null, body: null }),
  });
}, { prepare, cleanup });
