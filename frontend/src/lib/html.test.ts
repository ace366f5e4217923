import { describe, expect, it } from "vitest";
import { cleanHtml } from "./html";

describe("cleanHtml", () => {
  it.each([
    ["<p>ok <b>bold</b></p>", "<p>ok <b>bold</b></p>"],
    ['<img src="x" onerror="alert(1)">', '<img src="x">'],
    ["<script>alert(1)</script><p>a</p>", "<p>a</p>"],
    ['<a href="javascript:alert(1)">x</a>', "<a>x</a>"],
    ['<a href="https://example.com">x</a>', '<a href="https://example.com">x</a>'],
    ['<iframe src="https://e"></iframe><p style="color:red" data-x="1">t</p>', "<p>t</p>"],
  ])("%s", (input, expected) => {
    expect(cleanHtml(input)).toBe(expected);
  });
});
