#!/usr/bin/env node
// Idle CPU of the app with only its launcher bar shown: starts the app as a returning user's, lets it settle, then reads the
// CPU time of the app and its WebKit processes over a window (utime+stime from /proc/<pid>/stat, and the
// run time in nanoseconds of each thread from /proc/<pid>/task/<tid>/schedstat). Prints the share of one
// core, and the threads that ran most with their wake-ups (context switches), to show what wakes up.
// Run inside the rig: tests/rig/run node bench/lib/idle_cpu.mjs <build folder> [seconds] [runs] [settle seconds]
// The window starts SETTLE seconds (5 by default) after the page of "main" has loaded; the first half
// minute still holds the JavaScript engine's collections and compilations after the page's start.
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { ownFolders, sleep } from '../../tests/e2e/webdriver.mjs';
import { cpuTicks, family, threadTimes, ticksPerSecond } from './process_figures.mjs';

const [build, secondsArg, runsArg, settleArg] = process.argv.slice(2);
const windowMs = Number(secondsArg || 60) * 1000;
const runs = Number(runsArg || 3);
const settleMs = Number(settleArg || 5) * 1000;

// CPU ticks of each process (its dead threads included) and run time and wake-ups of each live thread.
function sample(pids) {
  return { ticks: new Map(pids.map((pid) => [pid, cpuTicks(pid)])), threads: threadTimes(pids) };
}

async function measure() {
  // A returning user's app: signed in, the tutorial seen, so "main" shows the launcher bar at once.
  const removeFolders = ownFolders();
  const proc = spawn(join(build, 'vorn'), [], { stdio: ['ignore', 'pipe', 'ignore'] });
  await new Promise((ok, fail) => {
    let text = '';
    const timer = setTimeout(() => fail(new Error('no "page of window `main` loaded" within 30 s')), 30000);
    proc.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('page of window `main` loaded')) {
        clearTimeout(timer);
        ok();
      }
    });
  });
  await sleep(settleMs);
  const pids = family(proc.pid);
  const before = sample(pids);
  await sleep(windowMs);
  const after = sample(pids);
  const exited = new Promise((ok) => proc.on('exit', ok));
  for (const pid of [...pids].reverse()) {
    try {
      process.kill(pid, 'SIGTERM');
    } catch {}
  }
  await exited;
  removeFolders();

  let ticks = 0;
  for (const [pid, t] of after.ticks) ticks += t - (before.ticks.get(pid) ?? 0);
  const busy = [];
  for (const [key, t] of after.threads) {
    const b = before.threads.get(key) ?? { ns: 0, switches: 0 };
    busy.push({ name: t.name, ms: (t.ns - b.ns) / 1e6, wakeups: t.switches - b.switches });
  }
  const ranMs = busy.reduce((s, t) => s + t.ms, 0);
  busy.sort((a, b) => b.ms - a.ms);
  return { percent: ((ticks / ticksPerSecond) * 1000 * 100) / windowMs, ranMs, busy };
}

if (!process.env.DISPLAY) {
  console.error('idle_cpu: needs a display; run it inside tests/rig/run');
  process.exit(2);
}
const results = [];
for (let i = 0; i < runs; ++i) {
  const r = await measure();
  results.push(r);
  const perMinute = (r.ranMs * 60000) / windowMs;
  console.log(`run ${i + 1}: ${r.percent.toFixed(3)} % of one core (ticks), threads ran ${perMinute.toFixed(1)} ms/min`);
  for (const t of r.busy.filter((t) => t.ms > 0.5 || t.wakeups > 10).slice(0, 8))
    console.log(`    ${t.name.padEnd(40)} ${t.ms.toFixed(1).padStart(8)} ms ${String(t.wakeups).padStart(6)} wake-ups`);
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ranMedian = median(results.map((r) => (r.ranMs * 60000) / windowMs));
console.log(
  `median: ${median(results.map((r) => r.percent)).toFixed(3)} % of one core (ticks); ` +
    `threads ${ranMedian.toFixed(1)} ms/min = ${((ranMedian / 60000) * 100).toFixed(3)} % (goal: at most 0.05 %)`,
);
