import { describe, expect, it } from "vitest";
import { carouselIndex, positionColours, shortcutLabel, suggestionAge } from "./suggestions";

describe("suggestion presentation", () => {
  it("a missing or unknown position takes the red colours of position 3", () => {
    expect(positionColours(undefined)).toEqual(positionColours(3));
    expect(positionColours(7)).toEqual(positionColours(3));
    expect(positionColours(0)).not.toEqual(positionColours(3));
  });
  const shortcuts = ["CommandOrControl+1", "CommandOrControl+2", "CommandOrControl+", "CommandOrControl+4"];
  it.each([
    [0, "MacIntel", "⌘1"], [1, "Linux x86_64", "Ctrl+2"], [2, "Linux x86_64", "Ctrl+?"], [4, "Linux x86_64", "Ctrl+"], [4, "iPad", "⌘"],
  ])("card %d on %s shows %s", (index, platform, label) => {
    expect(shortcutLabel(index, shortcuts, platform)).toBe(label);
  });
  it.each([[59_999, "59s ago"], [60_000, "1m ago"], [185_000, "3m ago"]])("%d ms old reads %s", (age, text) => {
    expect(suggestionAge(1_000_000 - age, 1_000_000)).toBe(text);
  });
  it("the carousel index follows the scroll offset and stays in range", () => {
    expect(carouselIndex(0, 1200, 4)).toBe(0);
    expect(carouselIndex(310, 1200, 4)).toBe(1);
    expect(carouselIndex(5000, 1200, 4)).toBe(3);
  });
});
