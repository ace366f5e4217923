import type { PluginConfig } from "streamdown";
import { guardDiagrams } from "./diagramGuard";
import { drawnAtOnce } from "./streamedHighlighting";

/** Highlighting, maths and diagrams are fetched only when an answer first uses them. */
export type PluginNeeds = { code: boolean; math: boolean; mermaid: boolean };

export function pluginNeeds(text: string): PluginNeeds {
  return {
    code: /```(?!\s*mermaid)/.test(text),
    math: /\$\$|\\\(|\\\[/.test(text),
    mermaid: /```\s*mermaid/.test(text),
  };
}

const SECURE_DIAGRAM_SETTINGS = [
  "secure", "securityLevel", "startOnLoad", "maxTextSize", "maxEdges", "suppressErrorRendering", "htmlLabels",
  "fontFamily", "altFontFamily", "themeCSS", "themeVariables", "dompurifyConfig",
] as const;

const loaded: PluginConfig = {};
const pending = new Map<keyof PluginNeeds, Promise<void>>();
const listeners = new Set<() => void>();
let version = 0;

function loadPlugin(name: keyof PluginNeeds): Promise<void> {
  const running = pending.get(name);
  if (running) return running;
  const load = (async () => {
    if (name === "code") loaded.code = drawnAtOnce((await import("@streamdown/code")).code);
    if (name === "math") {
      const [{ createMathPlugin }] = await Promise.all([import("@streamdown/math"), import("katex/dist/katex.min.css")]);
      // KaTeX's own default is untrusted input (no \href, \includegraphics, ...); it stays that way.
      loaded.math = createMathPlugin({ singleDollarTextMath: false });
    }
    if (name === "mermaid") {
      const { createMermaidPlugin } = await import("@streamdown/mermaid");
      loaded.mermaid = guardDiagrams(createMermaidPlugin({
        // Strict, and labels as plain SVG text: markup in a label is shown, never made into elements. The
        // settings that carry styles, fonts or markup stay the page's even if a directive slips through.
        config: {
          securityLevel: "strict", startOnLoad: false, htmlLabels: false, flowchart: { htmlLabels: false },
          secure: [...SECURE_DIAGRAM_SETTINGS],
        },
      }));
    }
    version++;
    for (const listener of listeners) listener();
  })().catch(() => {
    pending.delete(name);
  });
  pending.set(name, load);
  return load;
}

/**
 * Loads the highlighter with its themes before any answer needs them: the first code block of a streamed
 * answer would otherwise hold the deltas behind it while they load. The grammar of a language still loads
 * when a block first uses it.
 */
export function prepareCodeHighlighting(): void {
  void loadPlugin("code").then(() => {
    const code = loaded.code;
    code?.highlight({ code: "", language: "text", themes: code.getThemes() });
  });
}

export function ensurePlugins(needs: PluginNeeds): void {
  for (const name of Object.keys(needs) as (keyof PluginNeeds)[]) if (needs[name] && !loaded[name]) void loadPlugin(name);
}

export const subscribePlugins = (listener: () => void) => {
  listeners.add(listener);
  return () => listeners.delete(listener);
};
export const pluginsVersion = () => version;
export const loadedPlugins = (): PluginConfig => ({ ...loaded });
