import { describe, expect, it } from "vitest";
import { wipeClipPath, wipeColumns, wipeEdges, wipeJitter } from "./glyphWipe";

describe("closing wipe", () => {
  it.each([[1920, 87], [10, 1], [0, 1]])("a %i px page has %i columns", (width, columns) => {
    expect(wipeColumns(width)).toBe(columns);
  });

  it("keeps jitter within 12 % of the height and edges within the page", () => {
    const jitter = wipeJitter(50, 1000);
    expect(Math.max(...jitter.map(Math.abs))).toBeLessThanOrEqual(120);
    expect(wipeEdges(0, 1000, [-120, 0, 120])).toEqual([0, 0, 0]);
    expect(wipeEdges(0.5, 1000, [-120, 0, 120])).toEqual([380, 500, 620]);
    expect(wipeEdges(1, 1000, [-120, 0, 120])).toEqual([1000, 1000, 1000]);
  });

  it("clips the page away entirely at the end", () => {
    expect(wipeClipPath([0, 0], 100, 100, 1)).toBe("inset(100% 0 0 0)");
    expect(wipeClipPath([10, 20], 100, 100, 0.5)).toBe("polygon(0px 10px, 50px 10px, 50px 20px, 100px 20px, 100px 100px, 0px 100px)");
  });
});
