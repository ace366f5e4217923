import { describe, expect, it } from "vitest";
import en from "./packs/en";
import { ENGLISH_TEXTS } from "./englishTexts.fixture";
import type { TextTree } from "./translate";

function lookUp(namespace: string, key: string): string | undefined {
  let node: string | TextTree | undefined = en[namespace];
  for (const part of key.split(".")) node = node && typeof node === "object" ? node[part] : undefined;
  return typeof node === "string" ? node : undefined;
}

describe("the English pack", () => {
  it("says what each view says, word for word", () => {
    const differing = ENGLISH_TEXTS.filter(([namespace, key, text]) => lookUp(namespace, key) !== text)
      .map(([namespace, key, text]) => `${namespace}.${key}: ${JSON.stringify(lookUp(namespace, key))}, expected ${JSON.stringify(text)}`);
    expect(differing).toEqual([]);
  });
});
