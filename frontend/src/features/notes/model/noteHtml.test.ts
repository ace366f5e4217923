import { describe, expect, it } from "vitest";
import { markdownToNoteHtml } from "./markdown";
import { cleanNoteHtml, MAX_IMAGE_URL_LENGTH } from "./noteHtml";

const PNG = "data:image/png;base64,iVBORw0KGgo=";

describe("note HTML", () => {
  it.each([
    ["scripts go", "<p>a</p><script>alert(1)</script>", "<p>a</p>"],
    ["handlers go", '<p onclick="alert(1)" onmouseover="x()">a</p>', "<p>a</p>"],
    ["javascript: links lose their address", '<a href="javascript:alert(1)">x</a>', "<a>x</a>"],
    ["entity-hidden javascript: too", '<a href="jav&#x09;ascript:alert(1)">x</a>', "<a>x</a>"],
    ["data: links go", '<a href="data:text/html,<script>1</script>">x</a>', "<a>x</a>"],
    ["web links open apart", '<a href="https://example.com">x</a>', '<a href="https://example.com" rel="noopener noreferrer" target="_blank">x</a>'],
    ["mail links stay", '<a href="mailto:a@b.c">m</a>', '<a href="mailto:a@b.c" rel="noopener noreferrer" target="_blank">m</a>'],
    ["remote images go", '<img src="https://tracker.example/p.gif">', ""],
    ["SVG images go", '<img src="data:image/svg+xml;base64,PHN2Zz48L3N2Zz4=">', ""],
    ["embedded pictures stay", `<img src="${PNG}">`, `<img src="${PNG}">`],
    ["frames, forms and objects go", '<iframe src="https://e"></iframe><form><input type="text"></form><object data="x"></object><p>t</p>', "<p>t</p>"],
    ["style sheets go", "<style>body{display:none}</style><p>t</p>", "<p>t</p>"],
    ["only the editor's styles stay", '<p style="text-align: center; position: fixed; background-image: url(x)">t</p>', '<p style="text-align: center">t</p>'],
    ["colours stay", '<span style="color: #ef4444">r</span><mark data-color="#fde047" style="background-color: #fde047">h</mark>',
      '<span style="color: #ef4444">r</span><mark data-color="#fde047" style="background-color: #fde047">h</mark>'],
    ["url() hidden in a colour goes", '<span style="color: url(javascript:x)">r</span>', "<span>r</span>"],
    ["task items keep their checkbox", '<ul data-type="taskList"><li data-type="taskItem" data-checked="true"><label><input type="checkbox" checked></label><div><p>do</p></div></li></ul>',
      '<ul data-type="taskList"><li data-type="taskItem" data-checked="true"><label><input type="checkbox" checked=""></label><div><p>do</p></div></li></ul>'],
    ["other data attributes go", '<p data-evil="1">t</p>', "<p>t</p>"],
    ["SVG with script goes", '<svg><script>alert(1)</script></svg><p>t</p>', "<p>t</p>"],
  ])("%s", (_, input, expected) => {
    expect(cleanNoteHtml(input)).toBe(expected);
  });

  it("an embedded picture over the size cap goes", () => {
    const big = `data:image/png;base64,${"A".repeat(MAX_IMAGE_URL_LENGTH)}`;
    expect(cleanNoteHtml(`<p>x</p><img src="${big}">`)).toBe("<p>x</p>");
  });
});

describe("imported Markdown", () => {
  it.each([
    ["tables, strikethrough and task lists", "| a |\n|---|\n| b |\n\n~~gone~~\n\n- [x] done", ["<table>", "<del>gone</del>", 'type="checkbox"']],
    ["single line breaks stay inside the paragraph", "one\ntwo", ["<p>one\ntwo</p>"]],
  ])("%s", (_, markdown, parts) => {
    const html = markdownToNoteHtml(markdown);
    for (const part of parts) expect(html).toContain(part);
  });

  it.each([
    ["raw script", "hello <script>alert(1)</script>", /<script/],
    ["raw handler", '<img src=x onerror="alert(1)">', /onerror/],
    ["javascript: link", "[click](javascript:alert(1))", /javascript:/],
    ["javascript: autolink", "<javascript:alert(1)>", /href="javascript/],
    ["remote image", "![x](https://tracker.example/p.gif)", /tracker/],
  ])("%s is disarmed", (_, markdown, forbidden) => {
    expect(markdownToNoteHtml(markdown)).not.toMatch(forbidden);
  });
});
