#!/usr/bin/env node
// Start-up time (exec until the page of "main" has loaded) and idle memory (summed PSS of the process and
// its WebKit children), for the app and for the minimal one-window program; prints both and the ratios.
// The app is a returning user's (signed in, the tour seen, started before in the same folders), at rest with
// its launcher bar, against the minimal program also started before in its folders; the app's first start,
// in empty folders, where "main" fills the screen with the tour, is shown beside them.
// Run inside the rig: tests/rig/run node bench/lib/startup_memory.mjs <build folder> [runs]
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { seenTutorial } from '../../tests/e2e/webdriver.mjs';
import { family, familyMemory, loadAverage } from './process_figures.mjs';

const [build, runsArg] = process.argv.slice(2);
const runs = Number(runsArg || 5);
const idleMs = 4000;
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// Starts the program; resolves once it has printed its ready line, with the time that took.
async function start({ binary, args, ready: readyLine }, env) {
  const begun = process.hrtime.bigint();
  const proc = spawn(binary, args, { env, stdio: ['ignore', 'pipe', 'ignore'] });
  const ms = await new Promise((ok, fail) => {
    let text = '';
    const timer = setTimeout(() => fail(new Error(`${binary}: no "${readyLine}" within 30 s`)), 30000);
    proc.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes(readyLine)) {
        clearTimeout(timer);
        ok(Number(process.hrtime.bigint() - begun) / 1e6);
      }
    });
  });
  return { proc, ms };
}

async function stop(proc) {
  const exited = new Promise((ok) => proc.on('exit', ok));
  for (const pid of family(proc.pid).reverse()) {
    try {
      process.kill(pid, 'SIGTERM');
    } catch {}
  }
  await exited;
  await sleep(300);
}

// A program that has run before in its folders starts with its stores, settings and the engine's caches
// there, as on a user's desktop; a first start finds them empty.
async function measure(program) {
  const data = mkdtempSync(join(tmpdir(), 'vorn-bench-'));
  const env = { ...process.env, XDG_DATA_HOME: data, XDG_CACHE_HOME: data };
  if (program.returning) {
    seenTutorial(data);
    env.VORN_DEV_AUTH_TOKEN = 'returning-user-token';
  }
  if (program.ranBefore) {
    const before = await start(program, env);
    await sleep(1000);
    await stop(before.proc);
  }
  const { proc, ms } = await start(program, env);
  await sleep(idleMs);
  const { mib, parts } = familyMemory(proc.pid);
  await stop(proc);
  rmSync(data, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  return { ms, mib, parts };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
function summary({ name, samples }) {
  const result = { name, ms: median(samples.map((s) => s.ms)), mib: median(samples.map((s) => s.mib)) };
  // The share of each process (the program, then its web processes) in the median run by memory.
  const middle = samples.find((s) => s.mib === result.mib);
  const shares = middle.parts.map((p) => `${p.name} ${p.mib.toFixed(1)}`).join(', ');
  console.log(`${name.padEnd(34)} start-up ${result.ms.toFixed(0).padStart(5)} ms   idle PSS ${result.mib.toFixed(1).padStart(6)} MiB (${shares})`);
  return result;
}

if (!process.env.DISPLAY) {
  console.error('startup_memory: needs a display; run it inside tests/rig/run');
  process.exit(2);
}
const minimal = join(build, 'bench', 'lib', 'minimal_webview');
const app = { binary: join(build, 'vorn'), args: [], ready: 'page of window `main` loaded' };
const programs = [
  { name: 'app (launcher bar)', ...app, returning: true, ranBefore: true, samples: [] },
  { name: 'minimal program (accel never)', binary: minimal, args: [], ready: 'loaded', ranBefore: true, samples: [] },
  { name: 'minimal program (accel default)', binary: minimal, args: ['--accel=default'], ready: 'loaded', ranBefore: true, samples: [] },
  { name: 'app, first start (the tour)', ...app, returning: false, ranBefore: false, samples: [] },
];
// In turns, so that a change in the machine's load falls on every program alike.
const loadBefore = loadAverage();
for (let i = 0; i < runs; ++i) for (const program of programs) program.samples.push(await measure(program));
console.log(`${runs} runs each in turns, load ${loadBefore} before and ${loadAverage()} after`);
const [bar, floor, floorDefault] = programs.map(summary);
const ratios = (figure) => median(programs[0].samples.map((s, i) => figure(s) / figure(programs[1].samples[i])));
console.log(`ratio app / minimal: start-up ${(bar.ms / floor.ms).toFixed(2)}, memory ${(bar.mib / floor.mib).toFixed(2)} ` +
  `(median of the runs' own ratios: ${ratios((s) => s.ms).toFixed(2)}, ${ratios((s) => s.mib).toFixed(2)})`);
console.log(`acceleration policy: default costs ${(floorDefault.mib - floor.mib).toFixed(1)} MiB more than never`);
