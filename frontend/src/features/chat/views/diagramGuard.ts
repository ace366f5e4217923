import type { DiagramPlugin } from "streamdown";

/**
 * What a diagram in an answer may not do, since its text comes from the model and so from anything the
 * model read: an image shape (`A@{ img: "…" }`) makes the renderer load its address to measure it, and
 * settings of its own (`%%{init: …}%%`, a `config` in front matter) can set fonts and styles that point
 * at any address. Either would send what the page shows to someone else's server.
 */
export function refusedDiagramFeature(source: string): "image" | "settings" | null {
  // Quoted values are text (a label may read "img: …"); a quoted key is still a key.
  const unquoted = source.replace(/(["'])(?:(?!\1)[^\\]|\\.)*\1(\s*:)?/g, (text, _quote, colon?: string) =>
    colon ? text : '""');
  if (/@\{[^]*\bimg\b["']?\s*:/.test(unquoted)) return "image";
  if (source.includes("%%{")) return "settings";
  const frontMatter = /^\s*---\s*\n([^]*?)\n\s*---/.exec(source);
  if (/\bconfig\b["']?\s*:/.test(frontMatter?.[1] ?? "")) return "settings";
  return null;
}

export const REFUSED_DIAGRAM = "This diagram was not drawn: it loads an image or sets its own styles.";

/** The diagram plugin, refusing such diagrams before the renderer sees them. */
export function guardDiagrams(plugin: DiagramPlugin): DiagramPlugin {
  return {
    ...plugin,
    getMermaid(config) {
      const mermaid = plugin.getMermaid(config);
      return {
        initialize: (settings) => mermaid.initialize(settings),
        render: async (id, source) => {
          if (refusedDiagramFeature(source)) throw new Error(REFUSED_DIAGRAM);
          return mermaid.render(id, source);
        },
      };
    },
  };
}
