import { describe, expect, it } from "vitest";
import { installFailureText, readOffer, shownPercent } from "./update";

describe("update offer", () => {
  it.each([
    [{ available: true, version: "1.2.0", body: "notes" }, { version: "1.2.0", releaseNotes: "notes" }],
    [{ available: true, version: "1.2.0", body: null }, { version: "1.2.0", releaseNotes: null }],
    [{ available: true, version: "" }, null],
    [{ available: false, version: "1.2.0" }, null],
    [null, null],
    ["yes", null],
  ])("%o is offered as %o", (answer, expected) => {
    expect(readOffer(answer)).toEqual(expected);
  });

  it.each([
    ["write failed: No space left on device", "update_failed_no_space", undefined],
    ["There is NOT ENOUGH SPACE ON THE DISK.", "update_failed_no_space", undefined],
    ["signature mismatch", "update_failed", "signature mismatch"],
  ])("an install failure %j shows %s", (failure, key, error) => {
    const text = installFailureText(failure);
    expect(text.key).toBe(key);
    expect(text.error).toBe(error);
  });

  it.each([[41.6, 42], [-3, 0], [250, 100], [null, null]])("progress %o shows as %o", (progress, shown) => {
    expect(shownPercent(progress)).toBe(shown);
  });
});
