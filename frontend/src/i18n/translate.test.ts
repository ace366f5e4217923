import { afterEach, describe, expect, it } from "vitest";
import en from "./packs/en";
import fr from "./packs/fr";
import { PACK_KEYS } from "./packKeys.fixture";
import { isRtlLanguage, isSupportedLanguage, LANGUAGE_NAMES } from "./languages";
import { isPackLoaded, loadLanguagePack, registerPack, translate, type TextPack, type TextTree } from "./translate";

/** Keys of one namespace with nested objects flattened to dotted keys, in pack order. */
function flatKeys(tree: TextTree, prefix = ""): string[] {
  return Object.entries(tree).flatMap(([k, v]) => (typeof v === "string" ? [prefix + k] : flatKeys(v, `${prefix}${k}.`)));
}

const packFiles = import.meta.glob<{ default: TextPack }>(["./packs/*.ts", "!./packs/*.test.ts"], { eager: true });

const OTHER_LANGUAGES = Object.keys(LANGUAGE_NAMES).filter((code) => code !== "fr");

const GERMAN: TextPack = {
  notes: { delete: "Löschen" },
  listen: { context: { apply_button: "Anwenden" } },
  settings: { days: "Tage" },
};

afterEach(() => registerPack("de", null));

describe("translate", () => {
  it.each([
    ["own pack wins", "de", "notes", "delete", "x", "Löschen"],
    ["missing in the pack: French, not the default", "de", "notes", "no_favorites", "x", fr.notes!.no_favorites],
    ["no pack has it: the default", "en", "tutorial", "ask_demo_model", "GPT-5.4 mini", "GPT-5.4 mini"],
    ["no pack and no default: the key", "en", "settings", "opacity", undefined, "opacity"],
    ["empty default counts as none", "en", "settings", "opacity", "", "opacity"],
    ["dotted key walks the nested object", "de", "listen", "context.apply_button", "x", "Anwenden"],
    ["a dot past a plain text gives the default", "de", "settings", "days.more", "d", "d"],
    ["unknown namespace gives the default", "de", "nope", "k", "d", "d"],
    ["inherited names are not texts", "fr", "__proto__", "toString", "d", "d"],
    ["import texts are French everywhere", "en", "import", "import_notes", "x", fr.import!.import_notes],
    ["French itself", "fr", "notes", "delete", "x", fr.notes!.delete],
  ])("%s", (_label, language, namespace, key, fallback, expected) => {
    registerPack("de", GERMAN);
    expect(translate(language, namespace, key, fallback)).toBe(expected);
  });

  it("an unloaded language reads French", () => {
    expect(translate("de", "notes", "delete", "x")).toBe(fr.notes!.delete);
  });
});

describe("language packs", () => {
  it("French carries every namespace and key, in order", () => {
    for (const [namespace, keys] of Object.entries(PACK_KEYS)) expect(flatKeys(fr[namespace]!)).toEqual(keys);
    expect(Object.keys(fr)).toEqual(Object.keys(PACK_KEYS));
  });

  // Every language but French ships its own pack file; a pack missing from this table fails here.
  it.each(OTHER_LANGUAGES)("the %s pack carries the contract's keys, in order", (code) => {
    const pack = packFiles[`./packs/${code}.ts`]?.default;
    expect(pack, `${code} pack`).toBeDefined();
    for (const [namespace, keys] of Object.entries(PACK_KEYS)) {
      expect(pack![namespace] && flatKeys(pack![namespace]!), `${code} ${namespace}`).toEqual(keys);
    }
    expect(Object.keys(pack!)).toEqual(Object.keys(PACK_KEYS));
  });

  it("English quotes the message texts exactly", () => {
    expect(en.errors!.update_failed).toBe("Update failed: {{error}}. Please try again.");
    expect(en.common!.microphone_not_found).toBe("No microphone detected. Connect a microphone, then retry.");
    expect(en.toasts!.info_title).toBe("Information");
  });

  it("loads a pack once for concurrent callers and tolerates a missing one", async () => {
    const a = loadLanguagePack("en");
    expect(loadLanguagePack("en")).toBe(a);
    await a;
    expect(isPackLoaded("en")).toBe(true);
    await expect(loadLanguagePack("xx")).rejects.toBeTruthy();
    expect(isPackLoaded("xx")).toBe(false);
    expect(translate("xx", "notes", "delete", "x")).toBe(fr.notes!.delete);
  });
});

describe("languages", () => {
  it("knows the ten codes and that only Persian runs right to left", () => {
    expect(Object.keys(LANGUAGE_NAMES)).toEqual(["fr", "en", "es", "de", "it", "pt", "ja", "zh", "hi", "fa"]);
    expect(Object.keys(LANGUAGE_NAMES).filter(isRtlLanguage)).toEqual(["fa"]);
    expect([isSupportedLanguage("xx"), isSupportedLanguage("toString"), isSupportedLanguage(undefined)]).toEqual([false, false, false]);
  });
});
