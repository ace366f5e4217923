import { flushSync } from "react-dom";
import type { CodeHighlighterPlugin, HighlightResult } from "streamdown";

/** Code as the renderer draws it before any colours: one plain token per line. */
export function plainCode(code: string): HighlightResult {
  return {
    bg: "transparent",
    fg: "inherit",
    tokens: code.split("\n").map((line) => [{ content: line, color: "inherit", bgColor: "transparent", htmlStyle: {}, offset: 0 }]),
  };
}

/**
 * A code block draws what the highlighter gives it in a render of its own, a task or a frame after the
 * delta that changed its code: set from an effect when the highlighter already had the result, from a
 * promise when it works it out. Until then the block keeps what it drew last, the code before that delta,
 * and while a language's grammar loads, the code as it was when the block began. Here every result is
 * drawn before the delivery's task ends, and a language not yet loaded shows its code plain meanwhile:
 * each delta reaches the frame it arrived for, coloured as soon as the grammar allows.
 */
export function drawnAtOnce(plugin: CodeHighlighterPlugin): CodeHighlighterPlugin {
  const coloured = new Set<string>();
  return {
    ...plugin,
    highlight(options, done) {
      if (!done) return plugin.highlight(options);
      const draw = (result: HighlightResult) => flushSync(() => done(result));
      const known = plugin.highlight(options, (result) => {
        coloured.add(options.language);
        draw(result);
      });
      if (known) coloured.add(options.language);
      const now = known ?? (coloured.has(options.language) ? null : plainCode(options.code));
      if (now) queueMicrotask(() => draw(now));
      return null;
    },
  };
}
