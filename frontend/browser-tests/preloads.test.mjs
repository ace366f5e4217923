// The built page asks for no script ahead of its import. The app's web views keep no memory cache, so
// WebKit never hands a preloaded module to the import that needs it: each preload was fetched a second
// time and warned about as unused. Every window then fetches exactly the chunks its route imports.
import assert from "node:assert/strict";
import { readFile, readdir } from "node:fs/promises";
import { fileURLToPath } from "node:url";
import { describe, it } from "node:test";

const DIST = fileURLToPath(new URL("../dist/", import.meta.url));
const ASSETS = `${DIST}assets/`;

// The files a chunk's dynamic imports fetch beside their module: the list the build writes into the chunk.
function preloadLists(code) {
  const list = /__vite__mapDeps=\([^)]*m\.f=\[([^\]]*)\]/.exec(code);
  return list ? [...list[1].matchAll(/["'`]\.\/([^"'`]+)["'`]/g)].map((m) => m[1]) : [];
}

describe("the built page's preloads", () => {
  it("index.html loads its entry script and style sheet and preloads nothing", async () => {
    const html = await readFile(`${DIST}index.html`, "utf8");
    assert.doesNotMatch(html, /rel=["']?(?:module)?preload/);
    const modules = [...html.matchAll(/<script type="module"[^>]*src="([^"]+)"/g)].map((m) => m[1]);
    assert.equal(modules.length, 1, html);
    assert.match(modules[0], /^\.\/assets\/main-[\w-]+\.js$/);
  });

  it("no chunk preloads a script before importing it", async () => {
    const chunks = (await readdir(ASSETS)).filter((f) => f.endsWith(".js"));
    const routeChunks = chunks.filter((f) => /^(?:Listen|ListenRail|ListenTranscript|Input|Context)Window-/.test(f));
    assert.equal(routeChunks.length, 5, `the meeting's route chunks: ${routeChunks.join(", ")}`);
    const scripts = [];
    let lists = 0;
    for (const file of chunks) {
      const listed = preloadLists(await readFile(`${ASSETS}${file}`, "latin1"));
      if (listed.length) lists += 1;
      scripts.push(...listed.filter((f) => !f.endsWith(".css")).map((f) => `${file} -> ${f}`));
    }
    assert.ok(lists > 0, "the build writes the style sheets of lazy chunks into preload lists");
    assert.deepEqual(scripts, []);
  });
});
