import fr from "./packs/fr";
import type { LanguageCode } from "./languages";

/** Namespace → key → text; a value may nest further objects addressed with dotted keys. */
export type TextTree = { [key: string]: string | TextTree };
export type TextPack = Record<string, TextTree>;

type PackModule = { default: TextPack };

// French is bundled; every other pack is its own chunk, fetched on demand. A pack file that does not exist
// yet simply has no loader, and its texts come from French.
const loaders = import.meta.glob<PackModule>(["./packs/*.ts", "!./packs/fr.ts", "!./packs/*.test.ts"]);

const loaded = new Map<string, TextPack>([["fr", fr]]);
const inFlight = new Map<string, Promise<void>>();
const listeners = new Set<() => void>();

function walk(pack: TextPack | undefined, namespace: string, key: string): string | undefined {
  const own = (tree: object, name: string) => Object.prototype.hasOwnProperty.call(tree, name);
  let node: string | TextTree | undefined = pack && own(pack, namespace) ? pack[namespace] : undefined;
  for (const part of key.split(".")) {
    if (node === undefined || typeof node !== "object") return undefined;
    node = own(node, part) ? node[part] : undefined;
  }
  return typeof node === "string" ? node : undefined;
}

export function translate(language: string, namespace: string, key: string, defaultText?: string): string {
  const fallback = defaultText ? defaultText : key;
  try {
    const own = walk(loaded.get(language) ?? fr, namespace, key);
    if (own !== undefined) return own;
    if (language !== "fr") {
      const french = walk(fr, namespace, key);
      if (french !== undefined) return french;
    }
    return fallback;
  } catch {
    return fallback;
  }
}

export function isPackLoaded(language: string): boolean {
  return loaded.has(language);
}

/** Settles when the pack is present or its load failed; a failed code is tried again next time. */
export function loadLanguagePack(language: string): Promise<void> {
  if (loaded.has(language)) return Promise.resolve();
  const running = inFlight.get(language);
  if (running) return running;
  const loader = loaders[`./packs/${language}.ts`];
  const load = (loader ? loader() : Promise.reject(new Error(`no text pack for ${language}`)))
    .then((module) => {
      loaded.set(language, module.default);
      for (const listener of listeners) listener();
    })
    .finally(() => inFlight.delete(language));
  inFlight.set(language, load);
  return load;
}

/** Called whenever a pack arrives. */
export function onPackLoaded(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** For tests: a pack under a code, as if it had been fetched. */
export function registerPack(language: LanguageCode | string, pack: TextPack | null): void {
  if (pack) loaded.set(language, pack);
  else if (language !== "fr") loaded.delete(language);
}
