#!/usr/bin/env node
// The page's half of answer latency, in Chromium against the mock transport: COUNT answer deltas INTERVAL ms
// apart are emitted into the Listen view as the bridge would deliver them, and each is timed from its
// emission until the frame that shows it has painted. Also the script time of each emission (the first
// delta of a quiet frame is committed inside it). Needs a built page (npm run build in frontend/).
// Usage: node bench/realtime/listening/answer_render.mjs [count] [interval ms] [shapes] [runs]
// Shapes as in answer_paint.mjs: paragraph, paragraphs, bullets, code, table.
import { readFileSync } from 'node:fs';
import { launchBrowser, openView, serveDist } from '../../../frontend/browser-tests/harness.mjs';
import { NEWEST_ANSWER_WORD, paintStamps } from '../../lib/paint_stamps.mjs';

const [countArg, intervalArg, shapesArg, runsArg] = process.argv.slice(2);
const count = Number(countArg || 1000);
const interval = Number(intervalArg || 20);
const shapes = (shapesArg || 'paragraph,paragraphs,bullets,code,table').split(',');
const runs = Number(runsArg || 3);

// The same layouts as the stand-in provider's (tests/servers/journey_servers.cpp).
const DELTA = {
  paragraph: (i) => `w${i} `,
  paragraphs: (i) => `w${i}${i % 20 === 19 ? '\n\n' : ' '}`,
  bullets: (i) => `${i % 10 === 0 ? '- ' : ''}w${i}${i % 10 === 9 ? '\n' : ' '}`,
  code: (i, n) => `${i === 0 ? '```python\n' : ''}w${i}${i % 10 === 9 ? '\n' : ' '}${i === n - 1 ? '\n```' : ''}`,
  table: (i) => `${i === 0 ? '| a | b | c | d |\n| - | - | - | - |\n' : ''}${i % 4 === 0 ? '| ' : ''}w${i}${i % 4 === 3 ? ' |\n' : ' | '}`,
};

const STAMPS = `(() => {${paintStamps({ newest: NEWEST_ANSWER_WORD })}})()`;

const PLAY = async ([pieces, gap]) => {
  const emit = (event, payload) => window.__vornMock.emitNative(event, payload);
  const sentAt = [];
  const scriptMs = [];
  emit('realtime:answer-start', { question: 'q' });
  await new Promise((r) => setTimeout(r, 200));
  let accumulated = '';
  const start = performance.now();
  for (let i = 0; i < pieces.length; i++) {
    const due = start + i * gap;
    while (performance.now() < due) await new Promise((r) => setTimeout(r, Math.max(0, due - performance.now())));
    accumulated += pieces[i];
    const t0 = performance.now();
    sentAt[i] = t0 + window.__paintBase;
    emit('realtime:answer-chunk', { accumulated, question: 'q' });
    scriptMs[i] = performance.now() - t0;
  }
  while (window.__painted.length < pieces.length) await new Promise((r) => setTimeout(r, 20));
  return { latencies: sentAt.map((t, i) => window.__painted[i] - t), scriptMs };
};

const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
const stats = (values) => {
  const sorted = values.filter(Number.isFinite).sort((a, b) => a - b);
  return { median: Number(quantile(sorted, 0.5).toFixed(2)), p99: Number(quantile(sorted, 0.99).toFixed(2)), max: Number(sorted.at(-1).toFixed(2)) };
};
const load = () => readFileSync('/proc/loadavg', 'utf8').split(' ')[0];

const server = await serveDist();
const browser = await launchBrowser();
try {
  for (const shape of shapes) {
    for (let run = 0; run < runs; run++) {
      const page = await openView(browser.context, server.origin, {
        label: 'listen', route: '#/listen', view: 'ListenWindow', size: { width: 600, height: 460 },
        answers: { get_auth_state: { isAuthenticated: true, token: 'tok' }, get_microphone_status: 'granted' },
      });
      // A session started as the user starts it, as in answer_paint.mjs: the view prepares for answers then.
      await page.getByTestId('listen-start').click();
      await page.evaluate(() => window.__vornMock.emitNative('realtime:connected'));
      await page.waitForFunction(() => document.querySelector('[data-testid="listen-status"]')?.textContent === 'Vorn listening...');
      const pieces = Array.from({ length: count }, (_, i) => DELTA[shape](i, count));
      const loadBefore = load();
      await page.evaluate(STAMPS);
      const { latencies, scriptMs } = await page.evaluate(PLAY, [pieces, interval]);
      const tenth = Math.floor(count / 10);
      console.log(JSON.stringify({
        shape, run, deltas: count, intervalMs: interval, load: loadBefore,
        latency: stats(latencies), firstTenth: stats(latencies.slice(0, tenth)).median, lastTenth: stats(latencies.slice(-tenth)).median,
        scriptMs: stats(scriptMs),
      }));
      await page.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}
