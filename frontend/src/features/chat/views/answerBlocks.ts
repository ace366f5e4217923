import { parseMarkdownIntoBlocks } from "streamdown";

// A bullet item on one line. Numbered items stay together: a list cut apart would number each piece anew.
const ITEM = /^([-*+])[ \t]+\S/;
const markerOf = (line: string) => ITEM.exec(line)?.[1] ?? null;
// A streamed list's last line may be its next item's marker alone, its text still to come.
const BARE_MARKER = /^([-*+])[ \t]*$/;
const LINE_BREAK = /[\r\n]/;

/**
 * The answer's Markdown blocks, with a tight list of one-line items cut into one block per item.
 * Each block renders on its own and keeps its rendering while it is unchanged, so a streamed answer
 * made of one long list only renders its last, still growing item again on each change.
 */
export function answerBlocks(markdown: string): string[] {
  // One line is one block, whatever it holds: the lexer, whose inline pass runs look-behind patterns that
  // WebKit only interprets, is spared on a long line growing with each delta.
  if (!LINE_BREAK.test(markdown) && /\S/.test(markdown)) return [markdown];
  return parseMarkdownIntoBlocks(markdown).flatMap(splitTightList);
}

function splitTightList(block: string): string[] {
  const body = block.replace(/\n+$/, "");
  const lines = body.split("\n");
  if (lines.length < 2) return [block];
  const marker = markerOf(lines[0] ?? "");
  const last = lines.length - 1;
  const sameItem = (line: string, i: number) => markerOf(line) === marker || (i === last && BARE_MARKER.exec(line)?.[1] === marker);
  if (!marker || !lines.every(sameItem)) return [block];
  // Every piece but the last ends its line, as the block did.
  return lines.map((line, i) => (i < lines.length - 1 ? `${line}\n` : line + block.slice(body.length)));
}
