#!/usr/bin/env node
// Memory with the windows a meeting opens: the app (a returning user's) with "main" alone, then with
// listen, listen rail, input, context and transcript opened one by one, each figure the summed PSS of
// the app and its WebKit children after the windows settled; against the floor, the same windows opened
// one by one by the app's own web engine and window system alone (bench/lib/meeting_floor.cpp: the same
// page, routes, sizes, web context, settings, shell operations and shared web process, "main" shown as the
// launcher bar, no app behind the page but the answers to its start-up questions). Prints
// each window's cost in both, the app process's share, and the ratio six windows / floor (goal: at most
// 1.10, and each further window at most 8 MiB in the app process).
// Run inside the rig: tests/rig/run node bench/lib/window_memory.mjs <build folder> [runs]
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { AppProcess, Driver, launcherBarShown, seenTutorial, sleep, until } from '../../tests/e2e/webdriver.mjs';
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

// Resolves once `proc` has printed a line holding `text`.
function printed(proc, text) {
  return new Promise((ok) => {
    let seen = '';
    const look = (chunk) => {
      seen += chunk;
      if (!seen.includes(text)) return;
      proc.stdout.off('data', look);
      ok();
    };
    proc.stdout.on('data', look);
  });
}
const loadedLine = (label) => `page of window \`${label}\` loaded`;

async function floor() {
  const proc = spawn(join(build, 'bench', 'lib', 'minimal_webview'), ['--meeting'], { stdio: ['pipe', 'pipe', 'inherit'] });
  try {
    await printed(proc, loadedLine('main'));
    // Its page goes through the start-up steps and then shows "main" as the launcher bar, as in the app.
    const shown = new AppProcess();
    await shown.find();
    if (shown.pid !== proc.pid) throw new Error(`"Vorn" is a window of process ${shown.pid}, not of the floor`);
    await launcherBarShown(shown.launcher);
    await sleep(settleMs);
    const steps = [{ name: 'main', ...familyMemory(proc.pid) }];
    for (const [label] of windows) {
      const loaded = printed(proc, loadedLine(label));
      proc.stdin.write(`${label}\n`);
      await loaded;
      await sleep(settleMs);
      steps.push({ name: label, ...familyMemory(proc.pid) });
    }
    return steps;
  } finally {
    const exited = new Promise((ok) => proc.on('exit', ok));
    proc.kill('SIGTERM');
    await exited;
  }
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
const own = (step) => step.parts[0].mib;  // the first of a family is the program itself
const floors = [];
const apps = [];
for (let run = 0; run < runs; run++) {
  const loadAverage = load();
  const minimal = await floor();
  floors.push(minimal);
  const steps = await app();
  apps.push(steps);
  const figures = (all) => all.map((s) => `${s.name} ${s.mib.toFixed(1)}`).join(', ');
  console.log(`run ${run + 1} (load ${loadAverage}):\n    floor ${figures(minimal)}\n    app   ${figures(steps)}`);
  console.log(`    six windows, floor: ${byProcess(minimal.at(-1).parts)}; app: ${byProcess(steps.at(-1).parts)}`);
}
const step = (series, i, figure = (s) => s.mib) => middle(series.map((steps) => figure(steps[i])));
console.log(`${''.padEnd(20)} ${'floor'.padStart(8)} ${'(+)'.padStart(7)} ${'app'.padStart(8)} ${'(+)'.padStart(7)} ${'app process (+)'.padStart(16)}`);
// The largest further window: in the app process, and in the whole app beside the same window's in the floor.
let worstOwn = 0;
let worstWhole = { app: 0, floor: 0, name: '' };
for (let i = 0; i <= windows.length; i++) {
  const name = i === 0 ? '"main" alone' : `+ ${windows[i - 1][0]}`;
  const grown = (series, figure) => (i === 0 ? 0 : step(series, i, figure) - step(series, i - 1, figure));
  if (i > 0) worstOwn = Math.max(worstOwn, grown(apps, own));
  if (i > 0 && grown(apps) > worstWhole.app) worstWhole = { app: grown(apps), floor: grown(floors), name: windows[i - 1][0] };
  console.log(`${name.padEnd(20)} ${step(floors, i).toFixed(1).padStart(8)} ${grown(floors).toFixed(1).padStart(7)} ` +
    `${step(apps, i).toFixed(1).padStart(8)} ${grown(apps).toFixed(1).padStart(7)} ${grown(apps, own).toFixed(1).padStart(16)}`);
}
const last = windows.length;
console.log(`ratio "main" alone / floor: ${(step(apps, 0) / step(floors, 0)).toFixed(2)}`);
console.log(`ratio six windows / floor: ${(step(apps, last) / step(floors, last)).toFixed(2)} (goal: at most 1.10)`);
console.log(`largest further window: ${worstOwn.toFixed(1)} MiB in the app process (goal: at most 8); in the whole app ` +
  `${worstWhole.app.toFixed(1)} MiB (${worstWhole.name}), against ${worstWhole.floor.toFixed(1)} MiB for the same window in the floor`);
