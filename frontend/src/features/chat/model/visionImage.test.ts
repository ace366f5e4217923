import { describe, expect, it } from "vitest";
import { checkImageDataUrl, MAX_IMAGE_DATA_URL } from "./visionImage";

describe("the screenshot handed to the analysis", () => {
  const prefix = "data:image/jpeg;base64,";
  it.each([
    ["a JPEG data URL", `${prefix}/9j/4AAQSkZJRg==`, null],
    ["a PNG data URL", "data:image/png;base64,iVBORw0KGgo=", null],
    ["nothing", null, "capture returned no image"],
    ["an SVG (scripts can hide in it)", "data:image/svg+xml;base64,PHN2Zz4=", "capture returned an unexpected image format"],
    ["a remote address", "https://example.com/a.jpg", "capture returned an unexpected image format"],
    ["base64 with a stray character", `${prefix}abc"def`, "capture returned an unexpected image format"],
  ])("%s", (_, value, expected) => {
    expect(checkImageDataUrl(value)).toBe(expected);
  });

  it("refuses one beyond the size limit and accepts one at it", () => {
    const at = prefix + "A".repeat(MAX_IMAGE_DATA_URL - prefix.length);
    expect(checkImageDataUrl(at)).toBeNull();
    expect(checkImageDataUrl(`${at}A`)).toMatch(/^captured image too large/);
  });
});
