#!/usr/bin/env node
// The page's chunks as the real app loads them: every script and style sheet the "main" and "listen"
// windows fetched once their view is shown, each with its size raw and brotli-compressed (as the app
// embeds it), the entry chunk of "main" and its first paint (median over runs), and which heavy libraries
// (Mermaid, KaTeX, Shiki, TipTap) each window pulled in.
// Run inside the rig: tests/rig/run node bench/lib/page_chunks.mjs <build folder> [runs] [page folder]
// The page folder defaults to frontend/dist, the page a build embeds unless told otherwise.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';
import { AppProcess, Driver, ownFolders, until } from '../../tests/e2e/webdriver.mjs';

const [build, runsArg, pageArg] = process.argv.slice(2);
if (!build || !process.env.VORN_RIG) {
  console.error('usage (inside the rig): tests/rig/run node bench/lib/page_chunks.mjs <build folder> [runs] [page folder]');
  process.exit(2);
}
const runs = Number(runsArg || 3);
const page = pageArg || fileURLToPath(new URL('../../frontend/dist/', import.meta.url));
const HEAVY = { mermaid: /mermaid|cytoscape|dagre|elk/i, katex: /katex/i, shiki: /shiki|oniguruma|textmate/i, tiptap: /tiptap|prosemirror/i };

const sized = new Map();
function sizes(path) {
  if (!sized.has(path)) {
    const raw = readFileSync(join(page, path));
    const brotli = brotliCompressSync(raw, { params: { [constants.BROTLI_PARAM_QUALITY]: raw.length > 1 << 20 ? 9 : 11 } }).length;
    // The names of other chunks (the list of what an import on demand preloads) do not count as their code.
    const text = raw.toString('latin1').replace(/(["'`])[^"'`\n]*\.(?:js|css)\1/g, '');
    const heavy = Object.keys(HEAVY).filter((name) => HEAVY[name].test(path) || HEAVY[name].test(text.slice(0, 4096)));
    sized.set(path, { raw: raw.length, brotli, heavy });
  }
  return sized.get(path);
}

// Scripts and style sheets of the page's own assets that this window has fetched. WebKit keeps no resource
// timing for the app's own scheme, so the elements that fetched them count too: the entry's script and
// style sheet, and the module preloads that the page adds before each import on demand.
const LOADED = `const fetched = performance.getEntriesByType('resource').map((e) => e.name);
  const linked = [...document.querySelectorAll('script[src], link[rel=modulepreload][href], link[rel=stylesheet][href]')]
    .map((e) => e.src || e.href);
  return [...new Set([...fetched, ...linked].map((u) => new URL(u, location.href).pathname.replace(/^\\//, '')))]
    .filter((p) => /^assets\\/.*\\.(js|css)$/.test(p))`;
const PAINT = `const entry = document.querySelector('script[type=module][src]')?.getAttribute('src')?.replace(/^\\.\\//, '');
  const paint = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint') ?? performance.getEntriesByType('paint')[0];
  return { entry, paintMs: paint ? paint.startTime : null }`;

const median = (values) => {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : null;
};

const paints = [];
let entry = null;
const loaded = { main: new Set(), listen: new Set() };
for (let run = 0; run < runs; run++) {
  const removeFolders = ownFolders();
  const driver = await Driver.start();
  const app = new AppProcess();
  try {
    await driver.newSession(join(build, 'vorn'), ['--automation']);
    await app.find();
    await driver.launcherBar();
    const first = await driver.run(PAINT);
    entry = first.entry;
    paints.push(first.paintMs);
    for (const path of await driver.run(LOADED)) loaded.main.add(path);
    await driver.click('button[aria-label="Listen"]');
    await driver.windowLabelled('listen');
    await until('the Listen view', () => driver.run(`return document.querySelector('[data-testid="listen-start"]') !== null`));
    for (const path of await driver.run(LOADED)) loaded.listen.add(path);
  } finally {
    await driver.stop();
    app.stop();
    removeFolders();
  }
}

const rows = [];
for (const [view, paths] of Object.entries(loaded)) {
  for (const path of paths) rows.push({ view, chunk: path, ...sizes(path), first: path === entry });
}
const pad = (value, width) => String(value).padStart(width);
console.log(`${'window'.padEnd(7)} ${'chunk'.padEnd(52)} ${pad('bytes', 9)} ${pad('brotli', 8)}  heavy`);
for (const row of rows) {
  console.log(`${row.view.padEnd(7)} ${(row.chunk + (row.first ? ' (first)' : '')).padEnd(52)} ${pad(row.raw, 9)} ${pad(row.brotli, 8)}  ${row.heavy.join(',')}`);
}
for (const view of Object.keys(loaded)) {
  const mine = rows.filter((r) => r.view === view);
  console.log(`${view}: ${mine.length} chunks, ${mine.reduce((s, r) => s + r.raw, 0)} bytes, ${mine.reduce((s, r) => s + r.brotli, 0)} brotli; heavy: ${[...new Set(mine.flatMap((r) => r.heavy))].join(',') || 'none'}`);
}
const firstChunk = entry ? sizes(entry) : null;
console.log(JSON.stringify({
  firstChunk: entry, firstChunkBytes: firstChunk?.raw, firstChunkBrotli: firstChunk?.brotli,
  firstPaintMedianMs: median(paints), firstPaintMs: paints, runs,
}));
