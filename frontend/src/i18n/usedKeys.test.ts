import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { describe, expect, it } from "vitest";
import en from "./packs/en";
import fr from "./packs/fr";
import type { TextPack, TextTree } from "./translate";

const SRC = join(__dirname, "..");

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === "packs" ? [] : sourceFiles(path);
    return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$|\.fixture\.ts$/.test(entry.name) ? [path] : [];
  });
}

// The lookups of the views: t("ns", "key", ...), tc("key", ...), translate(lang, "ns", "key", ...) and the
// ["ns", "key", "Default text"] triples that hooks hand to t later (a namespace of the packs, then a text).
const LOOKUPS = [
  /\bt\(\s*"(\w+)",\s*"([\w.]+)"/g,
  /\btranslate\([^,()]+,\s*"(\w+)",\s*"([\w.]+)"/g,
];
const TRIPLE = /\[\s*"(\w+)",\s*"([\w.]+)",\s*"([A-Z]|[^"]* )/g;
const NAMESPACES = new Set([...Object.keys(fr), ...Object.keys(en)]);

function usedKeys(): Map<string, string> {
  const used = new Map<string, string>();
  for (const file of sourceFiles(SRC)) {
    const text = readFileSync(file, "utf8");
    const where = relative(SRC, file);
    for (const pattern of LOOKUPS) for (const m of text.matchAll(pattern)) used.set(`${m[1]}.${m[2]}`, where);
    for (const m of text.matchAll(TRIPLE)) if (NAMESPACES.has(m[1]!)) used.set(`${m[1]}.${m[2]}`, where);
    for (const m of text.matchAll(/\btc\(\s*"([\w.]+)"/g)) used.set(`common.${m[1]}`, where);
  }
  return used;
}

function has(pack: TextPack, dotted: string): boolean {
  const [namespace, ...path] = dotted.split(".");
  let node: string | TextTree | undefined = pack[namespace!];
  for (const part of path) node = node && typeof node === "object" ? node[part] : undefined;
  return typeof node === "string";
}

describe("texts used by the page", () => {
  const used = usedKeys();

  it("finds the lookups it checks", () => {
    expect(used.get("listen.status_listening")).toBeDefined();
    expect(used.get("errors.listen_signin_required")).toBeDefined();
  });

  it.each([["fr", fr], ["en", en]] as const)("every key used in src exists in the %s pack", (_code, pack) => {
    const missing = [...used].filter(([key]) => !has(pack, key)).map(([key, file]) => `${key} (${file})`);
    expect(missing).toEqual([]);
  });
});
