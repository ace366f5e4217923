import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { describe, expect, it } from "vitest";
import en from "./packs/en";
import fr from "./packs/fr";
import type { TextPack, TextTree } from "./translate";

const packFiles = import.meta.glob<{ default: TextPack }>("./packs/*.ts", { eager: true });
const PACKS = Object.entries(packFiles).map(([file, module]) => [file.replace(/^.*\/|\.ts$/g, ""), module.default] as const);

const SRC = join(__dirname, "..");

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === "packs" ? [] : sourceFiles(path);
    return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$|\.fixture\.ts$/.test(entry.name) ? [path] : [];
  });
}

// The lookups of the views: t("ns", "key", ...), tc("key", ...), translate(lang, "ns", "key", ...) and the
// ["ns", "key", "Default text"] entries (`TextEntry`) that tables of texts hand to t later.
const LOOKUPS = [
  /\bt\(\s*"(\w+)",\s*"([\w.]+)"/g,
  /\btranslate\([^,()]+,\s*"(\w+)",\s*"([\w.]+)"/g,
];
// An entry's text is a phrase or starts with a capital or a digit, which tells it from a list of three names.
const TRIPLE = /\[\s*"(\w+)",\s*"([\w.]+)",\s*"(?=[A-Z0-9]|[^"]* )(?:[^"\\]|\\.)*"\s*\]/g;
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

  it.each([
    "listen.status_listening", "errors.listen_signin_required", "shortcuts_tab.select_suggestion_4", "update_prompt.footer_note",
    "tutorial.notes_demo_manual_point_7", "listen.context.response_length_long", "conversations.filter_vision",
  ])("finds the lookup of %s", (key) => {
    expect(used.get(key)).toBeDefined();
  });

  it.each(PACKS)("every key used in src exists in the %s pack", (_code, pack) => {
    const missing = [...used].filter(([key]) => !has(pack, key)).map(([key, file]) => `${key} (${file})`);
    expect(missing).toEqual([]);
  });
});
