import { describe, expect, it } from "vitest";
import { SCRAMBLE_GLYPHS, SCRAMBLE_MS, scrambleFrame } from "./scramble";

const glyphs = new Set(SCRAMBLE_GLYPHS);

describe("text scramble", () => {
  it("starts scrambled except for spaces and ends on the text", () => {
    const target = "Get started now";
    const thresholds = [...target].map(() => 0.5);
    const start = scrambleFrame(target, thresholds, 0, () => 0);
    expect([...start].map((c, i) => (target[i] === " " ? c === " " : glyphs.has(c)))).not.toContain(false);
    expect(scrambleFrame(target, thresholds, SCRAMBLE_MS)).toBe(target);
  });

  it("settles a character once the eased progress passes its threshold", () => {
    // Eased progress at 300 ms of 600 is 0.75: thresholds under it show their own glyph.
    expect(scrambleFrame("ab", [0.7, 0.8], 300, () => 0)).toBe(`a${SCRAMBLE_GLYPHS[0]}`);
  });
});
