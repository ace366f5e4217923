/** How the tutorial's demonstrations lay out their scripted texts. */

export type AnswerSections = { intro: string[]; bullets: string[]; conclusion: string[] };

const isBullet = (line: string) => /^\s*[-*]/.test(line);

/**
 * The Listen demo's answer in three parts: the lines before the first bullet, the bullets (markers
 * removed) up to the last one, and the rest. Without bullets everything is the conclusion.
 */
export function answerSections(answer: string): AnswerSections {
  const lines = answer.split("\n").filter((line) => line.trim() !== "");
  const first = lines.findIndex(isBullet);
  if (first < 0) return { intro: [], bullets: [], conclusion: lines };
  const last = lines.length - 1 - [...lines].reverse().findIndex(isBullet);
  return {
    intro: lines.slice(0, first),
    bullets: lines.slice(first, last + 1).map((line) => line.replace(/^\s*[-*]\s*/, "")),
    conclusion: lines.slice(last + 1),
  };
}

export type VisionBlock = { kind: "code"; lines: string[] } | { kind: "paragraph"; text: string };

const isCode = (line: string) => line.startsWith("function") || line.startsWith("  ") || line === "}";

/** The Vision demo's answer: runs of code lines become one block, every other non-empty line a paragraph. */
export function visionBlocks(answer: string): VisionBlock[] {
  const blocks: VisionBlock[] = [];
  for (const line of answer.split("\n")) {
    if (isCode(line)) {
      const last = blocks.at(-1);
      if (last?.kind === "code") last.lines.push(line);
      else blocks.push({ kind: "code", lines: [line] });
    } else if (line.trim() !== "") {
      blocks.push({ kind: "paragraph", text: line });
    }
  }
  return blocks;
}

export type CodeToken = { text: string; kind: "keyword" | "string" | "call" | "plain" };

const TOKEN = /\b(function|const|return)\b|("[^"]*"|'[^']*'|`[^`]*`|\/(?![/*])(?:\\.|[^/\n])+\/[gimsuy]*)|([A-Za-z_$][\w$]*)(?=\()/g;

/** A line of demo code split into the tokens the dark code block colours. */
export function codeTokens(line: string): CodeToken[] {
  const out: CodeToken[] = [];
  let at = 0;
  for (const m of line.matchAll(TOKEN)) {
    if (m.index > at) out.push({ text: line.slice(at, m.index), kind: "plain" });
    out.push({ text: m[0], kind: m[1] ? "keyword" : m[2] ? "string" : "call" });
    at = m.index + m[0].length;
  }
  if (at < line.length) out.push({ text: line.slice(at), kind: "plain" });
  return out;
}

export type ChipPart = { text: string; chip: boolean };

/** Splits `text` so that every verbatim occurrence of one of `terms` is its own chip part. */
export function chipParts(text: string, terms: readonly string[]): ChipPart[] {
  if (terms.length === 0) return [{ text, chip: false }];
  const escaped = [...terms].sort((a, b) => b.length - a.length).map((t) => t.replace(/[.*+?^${}()|[\]\\]/g, "\\$&"));
  const pattern = new RegExp(`(${escaped.join("|")})`, "g");
  return text.split(pattern).filter((part) => part !== "").map((part) => ({ text: part, chip: terms.includes(part) }));
}
