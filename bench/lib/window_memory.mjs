#!/usr/bin/env node
// Memory with the windows a meeting opens: the app (a returning user's) with "main" alone, then with
// listen, listen rail, input, context and transcript opened one by one, each figure the summed PSS of
// the app and its WebKit children after the windows settled; against the one-window floor (the minimal
// program of bench/lib/minimal_webview.cpp loading the same page). Prints the cost of each window and
// the ratio six windows / floor (goal: at most 1.12).
// Run inside the rig: tests/rig/run node bench/lib/window_memory.mjs <build folder> [runs]
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { AppProcess, Driver, seenTutorial, sleep, until } from '../../tests/e2e/webdriver.mjs';
import { familyMemory } from './process_figures.mjs';

const [build, runsArg] = process.argv.slice(2);
if (!build || !process.env.VORN_RIG) {
  console.error('usage (inside the rig): tests/rig/run node bench/lib/window_memory.mjs <build folder> [runs]');
  process.exit(2);
}
const runs = Number(runsArg || 3);
const settleMs = 4000;
const windows = [
  ['listen', 'open_listen_window'],
  ['listenrail', 'open_listen_rail_window'],
  ['input', 'open_input_window'],
  ['context', 'open_context_window'],
  ['listentranscript', 'open_listen_transcript_window'],
];

async function floor() {
  const proc = spawn(join(build, 'bench', 'lib', 'minimal_webview'), [], { stdio: ['ignore', 'pipe', 'ignore'] });
  await new Promise((ok) => {
    let text = '';
    proc.stdout.on('data', (chunk) => (text += chunk).includes('loaded') && ok());
  });
  await sleep(settleMs);
  const { mib, parts } = familyMemory(proc.pid);
  const exited = new Promise((ok) => proc.on('exit', ok));
  proc.kill('SIGTERM');
  await exited;
  return { mib, parts };
}

async function app() {
  seenTutorial();
  process.env.VORN_DEV_AUTH_TOKEN ||= 'returning-user-token';
  const driver = await Driver.start();
  const proc = new AppProcess();
  try {
    await driver.newSession(join(build, 'vorn'), ['--automation']);
    await proc.find();
    proc.moveLauncher(700, 40);
    await driver.launcherBar();
    await sleep(settleMs);
    const steps = [{ name: 'main', ...familyMemory(proc.pid) }];
    for (const [label, command] of windows) {
      await driver.windowLabelled('main');
      const reply = await driver.invoke(command);
      if (!('ok' in reply)) throw new Error(`${command}: ${JSON.stringify(reply)}`);
      await driver.windowLabelled(label);
      await driver.pageLoaded();
      await sleep(settleMs);
      steps.push({ name: label, ...familyMemory(proc.pid) });
    }
    return steps;
  } finally {
    await driver.stop();
    proc.stop();
    await until('the app to end', () => !familyMemory(proc.pid).mib);
  }
}

const middle = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const load = () => readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
const byProcess = (parts) => parts.map((p) => `${p.name} ${p.mib.toFixed(1)}`).join(', ');
const floors = [];
const apps = [];
for (let run = 0; run < runs; run++) {
  const loadAverage = load();
  const minimal = await floor();
  floors.push(minimal.mib);
  const steps = await app();
  apps.push(steps);
  console.log(`run ${run + 1} (load ${loadAverage}): floor ${minimal.mib.toFixed(1)} MiB (${byProcess(minimal.parts)}); app ` +
    steps.map((s) => `${s.name} ${s.mib.toFixed(1)}`).join(', '));
  console.log(`    "main" alone: ${byProcess(steps[0].parts)}; six windows: ${byProcess(steps.at(-1).parts)}`);
}
const floorMib = middle(floors);
const step = (i) => middle(apps.map((steps) => steps[i].mib));
console.log(`floor (one window, minimal program): ${floorMib.toFixed(1)} MiB`);
let before = step(0);
console.log(`app, "main" alone: ${before.toFixed(1)} MiB (${(before / floorMib).toFixed(2)}x the floor)`);
for (let i = 1; i <= windows.length; i++) {
  const now = step(i);
  console.log(`  + ${windows[i - 1][0].padEnd(17)} ${now.toFixed(1)} MiB (+${(now - before).toFixed(1)})`);
  before = now;
}
console.log(`ratio six windows / floor: ${(before / floorMib).toFixed(2)} (goal: at most 1.12)`);
