#!/usr/bin/env node
// The pages' half of a long session's memory, in Chromium against the mock transport: the launcher bar,
// Listen (listening) and the rail with its transcript open are each handed the events of a compressed
// meeting as the shell hands them (a few envelopes at a time through window.__vornDispatch, with the
// native side's names and payloads). After a warm-up (the answer renderer loaded, the transcript at its
// shown length) each page's allocations are sampled over EVENTS events, collected ones included, and its
// heap is read after a full collection before and after them. Prints, per page and per 1,000 events, what
// was allocated (the garbage each collection has to go through, with the places that allocate most) and
// what stayed. Needs a built page (npm run build in frontend/).
// Usage: node bench/realtime/listening/page_events_memory.mjs [events] [mix]
// (mix: meeting, the default, as long_session.mjs plays it, with a level every few events; levels, the
// microphone's level alone.)
import { loadavg } from 'node:os';
import { launchBrowser, openView, serveDist } from '../../../frontend/browser-tests/harness.mjs';

const [eventsArg, mixArg] = process.argv.slice(2);
const total = Number(eventsArg || 5000);
const mix = mixArg || 'meeting';
const PER_DELIVERY = 2;
const WARM_UP = 2000;

// The page's own generator of the stream, envelope by envelope: a transcription every 250 ms of the
// stand-in provider (its delta, the final and the metrics) with one or two levels, and after every
// twelfth an answer of 40 deltas (the provider's delta and the whole answer so far each time).
const STREAM = (kind) => {
  const lines = [
    'and then we went through the figures for the second quarter with the whole team',
    'the migration of the billing service is planned for the week after the release',
    'we agreed to keep the old dashboard running until every customer has moved over',
  ];
  const env = (event, payload) => ({ event, payload, target: null });
  const metrics = (i) => env('realtime:debug-metrics', { sttMs: 120 + (i % 50), firstTokenMs: null, totalAnswerMs: null, updatedAt: 1760000000000 + i });
  const level = (i) => env('realtime:mic-level', (i % 97) / 300);
  return (function* () {
    for (let i = 0; ; i++) {
      if (kind === 'levels') {
        yield level(i);
        continue;
      }
      const line = `t${i} ${lines[i % lines.length]}`;
      yield level(i);
      yield env('realtime:transcript-delta', { text: line, isFinal: false });
      yield env('realtime:transcript-final', { text: line, isFinal: true });
      yield metrics(i);
      if ((i + 1) % 12 !== 0) continue;
      const question = 'Realtime question';
      yield env('realtime:answer-start', { question });
      yield metrics(i);
      let accumulated = '';
      for (let d = 0; d < 40; d++) {
        const delta = `w${d}${d % 20 === 19 ? '\n\n' : ' '}`;
        accumulated += delta;
        yield env('realtime:response-delta', delta);
        yield env('realtime:answer-chunk', { accumulated, question });
        if (d % 8 === 7) yield level(d);
      }
      yield env('realtime:response-done', null);
      yield env('realtime:answer-end', { answer: accumulated, question });
      yield metrics(i);
    }
  })();
};

// Hands the page `count` more envelopes of its stream, `size` to a delivery, one delivery per task.
const PLAY = async ([count, size]) => {
  let sent = 0;
  while (sent < count) {
    const envelopes = [];
    for (let k = 0; k < size && sent < count; k++, sent++) envelopes.push(window.__stream.next().value);
    for (const e of JSON.parse(JSON.stringify(envelopes))) window.__vornDispatch(e);
    await new Promise((r) => setTimeout(r, 2));
  }
  await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 50)));
};

async function heapAfterCollection(cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('HeapProfiler.collectGarbage');
  return (await cdp.send('Runtime.getHeapUsage')).usedSize;
}

// Allocated bytes in all, and by the three innermost frames of each allocation.
function allocations(profile) {
  const sites = new Map();
  let sum = 0;
  const walk = (node, stack) => {
    const { functionName, url, lineNumber, columnNumber } = node.callFrame;
    const here = [...stack, `${functionName || '(anonymous)'} ${url.split('/').pop()}:${lineNumber}:${columnNumber}`];
    if (node.selfSize) {
      sum += node.selfSize;
      const site = here.slice(-3).reverse().join(' < ');
      sites.set(site, (sites.get(site) ?? 0) + node.selfSize);
    }
    for (const child of node.children) walk(child, here);
  };
  walk(profile.head, []);
  return { sum, top: [...sites.entries()].sort((a, b) => b[1] - a[1]).slice(0, 4) };
}

const ANSWERS = {
  get_microphone_status: 'granted',
  get_auth_state: { isAuthenticated: true, token: 'tok' },
  create_conversation: { id: 'c1', title: 't', createdAt: 1, updatedAt: 1, type: 'listen', messages: [] },
  get_listen_rail_target_rect: { x: 0, y: 0, width: 800, height: 600 },
};

const server = await serveDist();
const browser = await launchBrowser();
try {
  const open = (label, route, view, size) => openView(browser.context, server.origin, { label, route, view, size, answers: ANSWERS });
  const pages = {
    main: await open('main', '#/', 'HUB', { width: 420, height: 58 }),
    listen: await open('listen', '#/listen', 'ListenWindow', { width: 600, height: 460 }),
    listenrail: await open('listenrail', '#/listenrail', 'ListenRailWindow', { width: 800, height: 600 }),
  };
  await pages.listen.getByTestId('listen-start').click();
  await pages.listen.waitForFunction(() => window.__vornMock.calls.some((c) => c.cmd === 'start_realtime_session'));
  await pages.listen.evaluate(() => window.__vornMock.emitNative('realtime:connected'));
  await pages.listen.getByTestId('listen-stop').waitFor();
  await pages.listenrail.getByRole('button', { name: 'Transcript' }).click();
  await pages.listenrail.getByTestId('rail-transcript').waitFor();
  console.log(`${total} events (${mix}) after ${WARM_UP} to warm up, ${PER_DELIVERY} to a delivery; load average ${loadavg()[0].toFixed(1)}`);
  for (const page of Object.values(pages)) {
    await page.evaluate(`window.__stream = (${STREAM})(${JSON.stringify(mix)})`);
    await page.evaluate(PLAY, [WARM_UP, PER_DELIVERY]);
    page.cdp = await browser.context.newCDPSession(page);
    page.heapBefore = await heapAfterCollection(page.cdp);
    await page.cdp.send('HeapProfiler.startSampling', { samplingInterval: 4096, includeObjectsCollectedByMajorGC: true, includeObjectsCollectedByMinorGC: true });
  }
  await Promise.all(Object.values(pages).map((page) => page.evaluate(PLAY, [total, PER_DELIVERY])));
  const kib = (bytes) => ((bytes / 1024 / total) * 1000).toFixed(0);
  for (const [label, page] of Object.entries(pages)) {
    const { sum, top } = allocations((await page.cdp.send('HeapProfiler.stopSampling')).profile);
    const kept = (await heapAfterCollection(page.cdp)) - page.heapBefore;
    console.log(`${label}: per 1,000 events ${kib(sum)} KiB allocated, ${kib(kept)} KiB kept (heap ${(page.heapBefore / 1048576).toFixed(1)} MiB before)`);
    for (const [site, bytes] of top) console.log(`  ${((bytes / sum) * 100).toFixed(1).padStart(5)} %  ${site}`);
  }
  const errors = Object.values(pages).flatMap((p) => p.errors);
  if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
} finally {
  await browser.close();
  await server.close();
}
