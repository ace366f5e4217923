#!/usr/bin/env node
// A long live session through the real app: the stand-in realtime provider plays MINUTES of meeting (a
// finished transcription every 5 s of meeting time and an answer every minute, 40 deltas 20 ms apart)
// while the rig's microphone feeds the app and the rail's transcript panel is open beside Listen.
// Meeting time is compressed: one transcription every INTERVAL ms (250 by default: two hours in about
// eight minutes). At each 10-minute mark of meeting time it reads the memory (PSS and anonymous pages) of
// the app and of its WebKit processes and their CPU time; the rail notes when each transcription reaches
// its page and when it is painted there. Prints, for each 10-minute stretch, the memory at its end, the
// CPU time per transcription and the median time from the provider sending a transcription to its paint
// in the rail; then the growth over the session and the last stretch against the first. After Stop it
// checks that the session note was asked for with the whole transcript, and leaves a screenshot of the
// screen at the end of the session in the temporary folder.
// Run inside the rig:
//   tests/rig/run node bench/realtime/listening/long_session.mjs <build folder> [minutes] [interval ms] [audio source] [driver]
// (audio source: mic, the default, shows the transcript as one growing bubble; system, one bubble per
// pause longer than 3.5 s, which compressed time never makes. driver: attached, the default; detached
// ends WebDriver once the session is set up, so that nothing of automation but the app's own mode runs
// during it: only the memory and CPU figures are read then.)
import { readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { anonymousKib, cpuTicks, family, loadAverage, processName, pssKib, ticksPerSecond } from '../../lib/process_figures.mjs';
import { AppProcess, MicFeed, openListenWithTranscript, runE2e, screenShot, startJourneyServers, until } from '../../../tests/e2e/webdriver.mjs';
import { paintStamps } from '../../lib/paint_stamps.mjs';

const [build, minutesArg, intervalArg, sourceArg, driverArg] = process.argv.slice(2);
if (!build || ![undefined, 'attached', 'detached'].includes(driverArg)) {
  console.error('usage (inside the rig): tests/rig/run node bench/realtime/listening/long_session.mjs <build folder> [minutes] [interval ms] [audio source] [attached|detached]');
  process.exit(2);
}
const minutes = Number(minutesArg || 120);
const interval = Number(intervalArg || 250);
const audioSource = sourceArg || 'mic';
const detached = driverArg === 'detached';
const PER_MINUTE = 12;  // one transcription every 5 s
const STRETCH_MINUTES = 10;
const ANSWER_DELTAS = 40;
const transcriptions = minutes * PER_MINUTE;
const perStretch = STRETCH_MINUTES * PER_MINUTE;

// In the rail's page: when each numbered transcription ("t<i> ...") arrives, and when the frame that
// first shows it is painted.
const OBSERVE = paintStamps({
  newest: `() => {
    const all = document.querySelectorAll('[data-testid="transcript-bubble"]');
    const found = (all.length ? all[all.length - 1].textContent.slice(-400) : '').match(/t(\\d+) /g);
    return found ? Number(found[found.length - 1].slice(1)) : -1;
  }`,
  event: 'realtime:transcript-final',
  wall: true,
  arrived: `(payload) => {
    const m = /^t(\\d+) /.exec(String(payload?.text ?? ''));
    return m ? Number(m[1]) : -1;
  }`,
});

const mic = new MicFeed();
const app = new AppProcess();
let servers;

async function prepare() {
  const file = join(process.env.XDG_DATA_HOME, 'com.vorn.app', 'vorn-settings.json');
  const saved = JSON.parse(readFileSync(file, 'utf8'));
  writeFileSync(file, JSON.stringify({ settings: { ...saved.settings, audioSource } }));
  servers = await startJourneyServers(join(build, 'tests/servers/vorn_journey_servers'));
}

// Memory and CPU ticks of the app and each process below it, at one mark.
function mark(appPid, minute) {
  const pids = family(appPid);
  return {
    minute,
    at: Date.now(),
    processes: pids.map((pid) => ({ pid, name: processName(pid), pssKib: pssKib(pid), anonymousKib: anonymousKib(pid), ticks: cpuTicks(pid) })),
  };
}

const mib = (kib) => (kib / 1024).toFixed(1);
const median = (values) => {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};
const quantile = (values, q) => {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : NaN;
};

await runE2e('long session', async (run) => {
  const { driver } = run;
  const loadAtStart = loadAverage();
  await driver.newSession(join(build, 'vorn'), ['--automation']);
  await driver.launcherBar();
  await app.find();
  run.appPid = app.pid;
  app.moveLauncher(700, 40);
  const { listen, rail } = await openListenWithTranscript(driver);
  await driver.run(OBSERVE);
  // Every event the rail's page is handed (every page is handed the same ones, but a chat stream's).
  await driver.run(`window.__events = 0; window.__levels = 0;
    addEventListener('vorn:event', (e) => { window.__events++; if (e.detail.event === 'realtime:mic-level') window.__levels++; });
    return 0;`);

  await driver.switchTo(listen);
  mic.start();
  await driver.click('[data-testid="listen-start"]');
  await until('"Vorn listening..."', async () => (await driver.text('[data-testid="listen-status"]')) === 'Vorn listening...');
  // The provider's own opening (two lines, a question and its answer) first, then the long session.
  await until('the opening answer', () => servers.played().includes('answer'));

  const sent = () => servers.lines.filter((l) => typeof l.transcript === 'number');
  await driver.switchTo(rail);
  const [eventsAtStart, levelsAtStart] = await driver.run('return [window.__events, window.__levels]');
  await driver.switchTo(listen);
  if (detached) {
    // The app, started by the driver, stays; its pages keep the probes above, which nothing reads now.
    const ended = new Promise((done) => driver.proc.once('exit', done));
    driver.proc.kill('SIGKILL');
    await ended;
    run.driver = undefined;
  }
  const marks = [mark(app.pid, 0)];
  const sessionStart = Date.now();
  servers.command(`session ${transcriptions} ${interval} ${PER_MINUTE} ${ANSWER_DELTAS}`);
  const expectedMs = transcriptions * interval + (transcriptions / PER_MINUTE) * ANSWER_DELTAS * 25;
  await until('the whole session played', () => {
    const count = sent().length;
    while (count >= marks.length * perStretch) marks.push(mark(app.pid, marks.length * STRETCH_MINUTES));
    return servers.played().includes('session');
  }, { timeout: expectedMs * 3 + 60000, every: 20 });
  if ((marks.length - 1) * perStretch < transcriptions) marks.push(mark(app.pid, minutes));
  const sessionSeconds = (Date.now() - sessionStart) / 1000;

  let painted = [], received = [], events = NaN, levels = NaN;
  if (!detached) {
    await driver.switchTo(rail);
    await until('the last transcription painted', async () => (await driver.run('return window.__painted.length')) >= transcriptions, { timeout: 30000 });
    painted = await driver.run('return window.__painted');
    events = (await driver.run('return window.__events')) - eventsAtStart;
    levels = (await driver.run('return window.__levels')) - levelsAtStart;
    received = await driver.run('return window.__received');
  }
  const sentAt = [];
  for (const { transcript, at } of sent()) sentAt[transcript] = at;

  const total = (m, pick) => m.processes.reduce((s, p) => s + pick(p), 0);
  const byName = (m, name, pick = (p) => p.pssKib) => m.processes.filter((p) => p.name.startsWith(name)).reduce((s, p) => s + pick(p), 0);
  const anonymousOf = (p) => p.anonymousKib;
  const stretches = [];
  console.log(`long session: ${minutes} min of meeting, a transcription every ${interval} ms (5 s of meeting), audio source ${audioSource}, ` +
    `WebDriver ${detached ? 'ended once the session was set up' : 'attached'}, load average ${loadAtStart} at the start`);
  console.log('         PSS MiB                   anonymous MiB');
  console.log('minute   app     web     all       app     web     all      CPU ms/transcription   sent->painted median / p90 ms   sent->received median ms');
  for (let i = 0; i < marks.length; i++) {
    const m = marks[i];
    const figures = [byName(m, 'vorn'), byName(m, 'WebKitWebProces'), total(m, (p) => p.pssKib), byName(m, 'vorn', anonymousOf),
      byName(m, 'WebKitWebProces', anonymousOf), total(m, anonymousOf)];
    let line = `${String(m.minute).padStart(6)} ${figures.map((kib, k) => mib(kib).padStart(k === 3 ? 9 : 7)).join(' ')}`;
    if (i > 0) {
      const from = (i - 1) * perStretch;
      const to = Math.min(i * perStretch, transcriptions);
      const earlier = marks[i - 1];
      const ticks = total(m, (p) => p.ticks) - earlier.processes.filter((p) => m.processes.some((q) => q.pid === p.pid)).reduce((s, p) => s + p.ticks, 0);
      const cpuMs = (ticks * 1000) / ticksPerSecond / (to - from);
      const latency = [];
      const arrival = [];
      for (let n = from; n < to; n++) {
        latency.push(painted[n] - sentAt[n]);
        arrival.push(received[n] - sentAt[n]);
      }
      const s = { cpuMs, median: median(latency), p90: quantile(latency, 0.9), arrival: median(arrival) };
      stretches.push(s);
      line += `   ${s.cpuMs.toFixed(2).padStart(20)}`;
      if (!detached) line += `   ${s.median.toFixed(1).padStart(14)} / ${s.p90.toFixed(1).padEnd(14)}   ${s.arrival.toFixed(1).padStart(10)}`;
    }
    console.log(line);
  }
  const [first, last] = [stretches[0], stretches[stretches.length - 1]];
  const allPss = (m) => total(m, (p) => p.pssKib);
  const allAnonymous = (m) => total(m, anonymousOf);
  const end = marks[marks.length - 1];
  const growth = (pick) => (pick(end) - pick(marks[1])) / 1024;
  console.log(
    `growth over the session: ${mib(allPss(end) - allPss(marks[0]))} MiB PSS (${mib(allAnonymous(end) - allAnonymous(marks[0]))} anonymous) from the start, ` +
      `${growth(allPss).toFixed(1)} MiB PSS (${growth(allAnonymous).toFixed(1)} anonymous: app ${growth((m) => byName(m, 'vorn', anonymousOf)).toFixed(1)}, ` +
      `web ${growth((m) => byName(m, 'WebKitWebProces', anonymousOf)).toFixed(1)}) from minute ${STRETCH_MINUTES} (goal: at most 10 MB); ` +
      `last ${STRETCH_MINUTES} minutes against the first: CPU per transcription ${(last.cpuMs / first.cpuMs).toFixed(2)}x` +
      (detached ? '' : `, sent->painted median ${(last.median / first.median).toFixed(2)}x (goal: at most 1.1x)`) + `; load average ${loadAverage()} at the end`,
  );

  if (!detached) {
    // Events after minute 10 in proportion to the transcriptions sent after it.
    const laterEvents = (events * (transcriptions - perStretch)) / transcriptions;
    const perThousand = (growth(allAnonymous) / laterEvents) * 1000;
    // The microphone's level comes with each piece of audio, in real time; the other events follow the
    // meeting. The real two hours would hand the pages the same meeting events and a level for each piece
    // of audio of the whole two hours.
    const levelsPerSecond = levels / sessionSeconds;
    const realEvents = events - levels + levelsPerSecond * minutes * 60;
    console.log(`${events} events reached each page in ${sessionSeconds.toFixed(0)} s, ${levels} of them the microphone's level ` +
      `(${levelsPerSecond.toFixed(1)} a second); growth from minute ${STRETCH_MINUTES}: ${perThousand.toFixed(3)} MiB anonymous per 1,000 events, ` +
      `so ${((perThousand * realEvents) / 1000).toFixed(1)} MiB over ${minutes} real minutes (${realEvents.toFixed(0)} events)`);
  }

  const shot = join(tmpdir(), 'vorn-long-session.png');
  screenShot(shot);
  console.log(`the screen at the end of the session: ${shot}`);
  if (detached) return;

  // Stop: the note is asked for with every line of the session, the opening's two included.
  await driver.switchTo(listen);
  await driver.click('[data-testid="listen-stop"]');
  mic.stop();
  const note = await until('the session note', async () => (await driver.result('get_automatic_notes'))[0], { timeout: 60000 });
  const lines = note.transcript.split('\n').length;
  if (lines !== transcriptions + 2) throw new Error(`the note's transcript has ${lines} lines, not ${transcriptions + 2}`);
  console.log(`the session note holds the whole transcript: ${lines} lines`);
}, {
  timeout: transcriptions * interval * 4 + 600000,
  prepare,
  cleanup: () => {
    mic.stop();
    servers?.stop();
  },
});
