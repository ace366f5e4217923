import { describe, expect, it } from "vitest";
import en from "./packs/en";
import { LANGUAGE_NAMES } from "./languages";
import type { TextPack, TextTree } from "./translate";

const packFiles = import.meta.glob<{ default: TextPack }>("./packs/*.ts", { eager: true });
// The key-set test requires every pack to exist; here each present one is checked against English.
const TRANSLATED = Object.keys(LANGUAGE_NAMES).filter((code) => code !== "fr" && code !== "en" && packFiles[`./packs/${code}.ts`]);

function texts(pack: TextPack): Map<string, string> {
  const out = new Map<string, string>();
  const walk = (tree: TextTree, path: string) => {
    for (const [k, v] of Object.entries(tree)) {
      if (typeof v === "string") out.set(`${path}${k}`, v);
      else walk(v, `${path}${k}.`);
    }
  };
  for (const [namespace, tree] of Object.entries(pack)) walk(tree, `${namespace}.`);
  return out;
}

// Views replace "{name}" and "{{name}}" themselves, so a translation must keep each one in its exact form.
const placeholders = (text: string) => (text.match(/\{\{\w+\}\}|\{\w+\}/g) ?? []).sort();

// Names that are the same in every language: the product, the services it names, formats and key names.
const KEPT_AS_IS = ["Vorn", "OpenAI", "Markdown", "PDF", "CommandOrControl", "Cmd", "Ctrl", "Alt", "Dynamic Island"];

const english = texts(en);

describe.each(TRANSLATED)("the %s pack", (code) => {
  const own = texts(packFiles[`./packs/${code}.ts`]!.default);
  const shared = [...own].filter(([key]) => english.has(key));

  it("keeps every placeholder of the English text", () => {
    const broken = shared.filter(([key, text]) => placeholders(text).join() !== placeholders(english.get(key)!).join());
    expect(broken).toEqual([]);
  });

  it("keeps product names, formats and key names untranslated", () => {
    const lost = shared.flatMap(([key, text]) =>
      KEPT_AS_IS.filter((name) => english.get(key)!.toLowerCase().includes(name.toLowerCase()) && !text.toLowerCase().includes(name.toLowerCase()))
        .map((name) => `${key}: ${name}`));
    expect(lost).toEqual([]);
  });

  it("is translated rather than copied from English", () => {
    const empty = shared.filter(([, text]) => text.trim() === "").map(([key]) => key);
    expect(empty).toEqual([]);
    const copied = shared.filter(([key, text]) => text === english.get(key)).length;
    expect(copied / shared.length).toBeLessThan(0.15);
  });
});

// Windows that English texts name by their titles; a pack names them by its own titles.
const WINDOW_NAMES = [["Listen", "listen_title"], ["Ask", "ask_title"], ["Vision", "vision_title"]] as const;

describe.each(["fr", ...TRANSLATED])("the %s pack's texts", (code) => {
  it("name the windows by the pack's own titles", () => {
    const own = texts(packFiles[`./packs/${code}.ts`]!.default);
    const leftInEnglish = WINDOW_NAMES.flatMap(([name, titleKey]) => {
      if (own.get(`windows.${titleKey}`) === name) return [];
      const word = new RegExp(`\\b${name}\\b`);
      return [...own].filter(([key, text]) => word.test(text) && word.test(english.get(key) ?? "")).map(([key]) => `${key}: ${name}`);
    });
    expect(leftInEnglish).toEqual([]);
  });
});
