// Quitting the real app while a live session runs and an answer is streaming: the process ends by
// itself with status 0, with no sanitizer report in its output, and the settings file holds the last
// saved change.
// Usage: node quit.e2e.mjs <app binary> <journey servers binary>
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { AppProcess, MicFeed, runE2e, startJourneyServers, until } from './webdriver.mjs';

const [app, serversBinary] = process.argv.slice(2);

// The driver starts this script instead of the app: it runs the app and records how it ended.
const work = mkdtempSync(join(tmpdir(), 'vorn-quit-'));
const launcher = join(work, 'launch');
const [statusFile, outputFile] = [join(work, 'status'), join(work, 'output')];
const appProcess = new AppProcess();
const mic = new MicFeed();
let servers;

async function prepare() {
  writeFileSync(
    launcher,
    `#!/bin/sh\n"${app}" "$@" >"${outputFile}" 2>&1\necho $? >"${statusFile}.part" && mv "${statusFile}.part" "${statusFile}"\n`,
    { mode: 0o755 },
  );
  servers = await startJourneyServers(serversBinary);
}

function cleanup() {
  mic.stop();
  servers?.stop();
  rmSync(work, { recursive: true, force: true });
}

await runE2e('quit end-to-end', async (run) => {
  const { driver } = run;
  await driver.newSession(launcher, ['--automation']);

  await driver.launcherBar();
  await appProcess.find();
  run.appPid = appProcess.pid;  // ended by the run only if it fails to end by itself
  appProcess.moveLauncher(700, 40);
  const settings = await driver.result('get_settings');
  await driver.result('save_settings', { settings: { ...settings, audioSource: 'mic' } });

  // A live session, and an answer streaming into it that would go on for minutes.
  await driver.click('[data-view="HUB"] button[aria-label="Listen"]');
  await driver.windowLabelled('listen');
  await until('the Listen view', () => driver.present('[data-testid="listen-start"]'));
  mic.start();
  await driver.click('[data-testid="listen-start"]');
  await until('"Vorn listening..."', async () => (await driver.text('[data-testid="listen-status"]')) === 'Vorn listening...');
  await until('the scripted answer', () => servers.played().includes('answer'));
  servers.command('bench 100000 20');
  await until('the streaming answer shown', async () => (await driver.text('[data-testid="listen-answer"]'))?.includes('w5 '));

  // The last change before quitting.
  const last = await driver.result('get_settings');
  await driver.result('save_settings', { settings: { ...last, audioSource: 'system' } });
  driver.invoke('quit').catch(() => {});  // the page may go before its answer arrives

  await until('the app ended', () => existsSync(statusFile));
  const output = readFileSync(outputFile, 'utf8');
  assert.equal(readFileSync(statusFile, 'utf8').trim(), '0', output);
  assert.doesNotMatch(output, /Sanitizer|runtime error:|terminate called/, output);
  const stored = JSON.parse(readFileSync(join(process.env.XDG_DATA_HOME, 'com.vorn.app', 'vorn-settings.json'), 'utf8'));
  assert.equal(stored.settings.audioSource, 'system', JSON.stringify(stored));
}, { prepare, cleanup });
