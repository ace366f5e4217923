import { describe, expect, it } from "vitest";
import type { DiagramPlugin } from "streamdown";
import { guardDiagrams, refusedDiagramFeature, REFUSED_DIAGRAM } from "./diagramGuard";

describe("refusedDiagramFeature", () => {
  it.each([
    ["a plain flowchart", "graph TD\nA[Request] --> B{Cached?}", null],
    ["a shape without image", 'flowchart TD\nA@{ shape: rounded, label: "img: none" }', null],
    ["a label that names an image", "graph TD\nA[img: photo] --> B", null],
    ["front matter with a title", "---\ntitle: Cache\n---\ngraph TD\nA-->B", null],
    ["an image shape", 'flowchart TD\nA@{ img: "https://host/x.png", label: "x" }', "image"],
    ["a quoted image key after a brace", 'flowchart TD\nA@{ label: "}", "img" : "https://host/x.png" }', "image"],
    ["an image key on its own line", "flowchart TD\nA@{\n  shape: image\n  img: https://host/x.png\n}", "image"],
    ["an init directive", '%%{init: {"fontFamily": "url(https://host/f)"}}%%\ngraph TD\nA-->B', "settings"],
    ["a directive further down", 'graph TD\nA-->B\n%%{ initialize: { "themeCSS": "x" } }%%', "settings"],
    ["front matter settings", '---\nconfig:\n  fontFamily: "url(https://host/f)"\n---\ngraph TD\nA-->B', "settings"],
  ])("%s", (_, source, refused) => {
    expect(refusedDiagramFeature(source)).toBe(refused);
  });
});

describe("guardDiagrams", () => {
  it("hands the renderer only the diagrams it may draw", async () => {
    const rendered: string[] = [];
    const plugin: DiagramPlugin = {
      name: "mermaid", type: "diagram", language: "mermaid",
      getMermaid: () => ({ initialize: () => undefined, render: async (_id, source) => (rendered.push(source), { svg: "<svg/>" }) }),
    };
    const mermaid = guardDiagrams(plugin).getMermaid();
    await expect(mermaid.render("a", "graph TD\nA-->B")).resolves.toEqual({ svg: "<svg/>" });
    await expect(mermaid.render("b", 'flowchart TD\nA@{ img: "https://host/x.png" }')).rejects.toThrow(REFUSED_DIAGRAM);
    expect(rendered).toEqual(["graph TD\nA-->B"]);
  });
});
