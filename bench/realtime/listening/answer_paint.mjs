#!/usr/bin/env node
// Answer latency through the whole event path of the real app: from the stand-in realtime provider
// sending an answer delta to that text being painted in the Listen view, over COUNT deltas.
// Run inside the rig: tests/rig/run node bench/realtime/listening/answer_paint.mjs <build folder> [count] [interval ms] [shapes] [runs]
// Shapes (comma-separated, all by default) are how the answer is laid out: paragraph (one growing
// paragraph, the worst case for a renderer that redoes a block on each change), paragraphs, bullets,
// code (one fenced block) and table. Each shape runs RUNS times (3 by default) in a fresh app; every run
// prints its figures, then one line per shape gives the medians over its runs.
//
// Each delta carries its number ("w<i> "). The provider notes its wall-clock send time just before the
// frame goes out. In the page a MutationObserver sees the answer change; at the next animation frame
// the newest number in the answer is read, and a message posted from that frame's callback runs once the
// frame (style, layout, paint) is done: that moment is the paint time of every delta the frame newly
// shows. The page stamps with the wall clock (Date.now()), as the provider does, so both sides read one
// clock. The halves: sent to received (the event reaching the page, before its handlers run), received to
// committed (the page's own work until the DOM holds the text), committed to painted (the wait for the
// next frame, and the frame).
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { AppProcess, Driver, ownFolders, startJourneyServers, until } from '../../../tests/e2e/webdriver.mjs';
import { LAST_WORD_NUMBER, NEWEST_ANSWER_WORD, paintStamps } from '../../lib/paint_stamps.mjs';

const [build, countArg, intervalArg, shapesArg, runsArg] = process.argv.slice(2);
if (!build || !process.env.VORN_RIG) {
  console.error('usage (inside the rig): tests/rig/run node bench/realtime/listening/answer_paint.mjs <build folder> [count] [interval ms] [shapes] [runs]');
  process.exit(2);
}
const count = Number(countArg || 1000);
const interval = Number(intervalArg || 20);
const shapes = (shapesArg || 'paragraph,paragraphs,bullets,code,table').split(',');
const runs = Number(runsArg || 3);

const OBSERVE = paintStamps({
  newest: NEWEST_ANSWER_WORD,
  event: 'realtime:answer-chunk',
  arrived: `(payload) => (${LAST_WORD_NUMBER})(String(payload.accumulated))`,
  commits: true,
  wall: true,
});

const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];

async function measure(shape) {
  const servers = await startJourneyServers(join(build, 'tests/servers/vorn_journey_servers'));
  const removeFolders = ownFolders();
  const driver = await Driver.start();
  const app = new AppProcess();
  try {
    await driver.newSession(join(build, 'vorn'), ['--automation']);
    await app.find();
    app.moveLauncher(700, 40);
    await driver.launcherBar();
    await driver.click('button[aria-label="Listen"]');
    await driver.windowLabelled('listen');
    await until('the Listen view', () => driver.run(`return document.querySelector('[data-testid="listen-start"]') !== null`));
    await driver.click('[data-testid="listen-start"]');
    await until('"Vorn listening..."', async () => (await driver.run(`return document.querySelector('[data-testid="listen-status"]')?.textContent`)) === 'Vorn listening...');

    await driver.run(OBSERVE);
    servers.command(`bench ${count} ${interval} ${shape}`);
    await until('every delta sent', () => servers.played().includes('bench'), { timeout: count * interval * 3 + 30000 });
    await until('the last delta painted', async () => (await driver.run('return window.__painted.length')) >= count, { timeout: 10000 });
    const painted = await driver.run('return window.__painted');
    const received = await driver.run('return window.__received');
    const committed = await driver.run('return window.__committed');
    const sent = servers.lines.filter((l) => typeof l.delta === 'number');
    const latencies = sent.map(({ delta, at }) => painted[delta] - at).filter((ms) => Number.isFinite(ms)).sort((a, b) => a - b);
    const frames = new Set(painted).size;
    const quantileOf = (q) => (values) => {
      const sorted = values.filter((ms) => Number.isFinite(ms)).sort((a, b) => a - b);
      return Number(quantile(sorted, q).toFixed(2));
    };
    const median = quantileOf(0.5);
    const p99 = quantileOf(0.99);
    const toCommit = sent.map(({ delta }) => committed[delta] - received[delta]);
    const toPaint = sent.map(({ delta }) => painted[delta] - committed[delta]);
    const arrival = sent.map(({ delta, at }) => received[delta] - at).filter((ms) => Number.isFinite(ms)).sort((a, b) => a - b);
    const byPart = (from, to) => {
      const part = sent.slice(from, to).map(({ delta, at }) => painted[delta] - at).sort((a, b) => a - b);
      return Number(quantile(part, 0.5).toFixed(2));
    };
    const figures = {
      deltas: count,
      intervalMs: interval,
      shape,
      measured: latencies.length,
      framesPainted: frames,
      medianMs: Number(quantile(latencies, 0.5).toFixed(2)),
      p99Ms: Number(quantile(latencies, 0.99).toFixed(2)),
      minMs: Number(latencies[0].toFixed(2)),
      maxMs: Number(latencies[latencies.length - 1].toFixed(2)),
      // Where the time goes: the event reaching the page, and the median over the first and last tenth.
      receivedMedianMs: Number(quantile(arrival, 0.5).toFixed(2)),
      receivedP99Ms: Number(quantile(arrival, 0.99).toFixed(2)),
      receivedToCommitMedianMs: median(toCommit),
      receivedToCommitP99Ms: p99(toCommit),
      commitToPaintMedianMs: median(toPaint),
      commitToPaintP99Ms: p99(toPaint),
      firstTenthMedianMs: byPart(0, count / 10),
      lastTenthMedianMs: byPart(count - count / 10, count),
    };
    console.log(JSON.stringify(figures));
    return figures;
  } finally {
    await driver.stop();
    app.stop();
    removeFolders();
    servers.stop();
  }
}

const middle = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const load = () => readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
for (const shape of shapes) {
  const all = [];
  const loads = [];
  for (let run = 0; run < runs; run++) {
    loads.push(Number(load()));
    all.push(await measure(shape));
  }
  const of = (key) => middle(all.map((f) => f[key]));
  const pair = (name) => `${of(`${name}MedianMs`)} / ${of(`${name}P99Ms`)}`;
  console.log(`${shape}: answer delta -> painted in Listen, median of ${runs} runs: median ${of('medianMs')} ms, p99 ${of('p99Ms')} ms, `
    + `first tenth ${of('firstTenthMedianMs')} ms, last tenth ${of('lastTenthMedianMs')} ms (target: median <= 16, p99 <= 50); `
    + `halves (median / p99): sent -> received ${pair('received')}, received -> committed ${pair('receivedToCommit')}, `
    + `committed -> painted ${pair('commitToPaint')}; load average ${middle(loads)}`);
}
