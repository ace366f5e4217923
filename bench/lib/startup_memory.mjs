#!/usr/bin/env node
// Start-up time (exec until the page of "main" has loaded) and idle memory (summed PSS of the process and
// its WebKit children), for the app and for the minimal one-window program; prints both and the ratios.
// Run inside the rig: tests/rig/run node bench/lib/startup_memory.mjs <build folder> [runs]
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { familyMemory, loadAverage } from './process_figures.mjs';

const [build, runsArg] = process.argv.slice(2);
const runs = Number(runsArg || 5);
const idleMs = 4000;
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

async function measure(binary, args, readyLine) {
  const data = mkdtempSync(join(tmpdir(), 'vorn-bench-'));
  const env = { ...process.env, XDG_DATA_HOME: data, XDG_CACHE_HOME: data };
  const start = process.hrtime.bigint();
  const proc = spawn(binary, args, { env, stdio: ['ignore', 'pipe', 'ignore'] });
  const ms = await new Promise((ok, fail) => {
    let text = '';
    const timer = setTimeout(() => fail(new Error(`${binary}: no "${readyLine}" within 30 s`)), 30000);
    proc.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes(readyLine)) {
        clearTimeout(timer);
        ok(Number(process.hrtime.bigint() - start) / 1e6);
      }
    });
  });
  await sleep(idleMs);
  const { family, mib, parts } = familyMemory(proc.pid);
  const exited = new Promise((ok) => proc.on('exit', ok));
  for (const pid of family.reverse()) {
    try {
      process.kill(pid, 'SIGTERM');
    } catch {}
  }
  await exited;
  await sleep(300);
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
const programs = [
  { name: 'app', binary: join(build, 'vorn'), args: [], ready: 'page of window `main` loaded', samples: [] },
  { name: 'minimal program (accel never)', binary: minimal, args: [], ready: 'loaded', samples: [] },
  { name: 'minimal program (accel default)', binary: minimal, args: ['--accel=default'], ready: 'loaded', samples: [] },
];
// In turns, so that a change in the machine's load falls on every program alike.
const loadBefore = loadAverage();
for (let i = 0; i < runs; ++i)
  for (const program of programs) program.samples.push(await measure(program.binary, program.args, program.ready));
console.log(`${runs} runs each in turns, load ${loadBefore} before and ${loadAverage()} after`);
const [app, floor, floorDefault] = programs.map(summary);
const ratios = (figure) => median(programs[0].samples.map((s, i) => figure(s) / figure(programs[1].samples[i])));
console.log(`ratio app / minimal: start-up ${(app.ms / floor.ms).toFixed(2)}, memory ${(app.mib / floor.mib).toFixed(2)} ` +
  `(median of the runs' own ratios: ${ratios((s) => s.ms).toFixed(2)}, ${ratios((s) => s.mib).toFixed(2)})`);
console.log(`acceleration policy: default costs ${(floorDefault.mib - floor.mib).toFixed(1)} MiB more than never`);
