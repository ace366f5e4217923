import remend from "remend";
import { answerBlocks } from "./answerBlocks";

// Blocks this close to the end may still change as the answer grows (a paragraph turning into a heading,
// a list item gaining a line); only those before them are settled.
const OPEN_BLOCKS = 2;
// Maths and unbalanced backticks can be closed by a later delta, which changes how the block reads.
const MAY_REOPEN = /\$|\\[([]/;
const CLOSED_FENCE = /^ {0,3}(`{3,}|~{3,})[^\n]*\n[\s\S]*\n {0,3}\1[ \t]*\n*$/;
// Footnotes and link definitions refer across blocks: the answer is then read whole, as the renderer does.
// So is an answer with fenced code or maths, whose highlighting and typesetting follow the whole text.
const CROSS_BLOCK = /\[\^[\w-]{1,200}\]|^ {0,3}\[[^\]]+\]:|```|~~~|\$\$/m;

function unbalancedBackticks(block: string): boolean {
  if (!block.includes("`") || CLOSED_FENCE.test(block)) return false;
  const runs = new Map<number, number>();
  for (const [run] of block.matchAll(/`+/g)) runs.set(run.length, (runs.get(run.length) ?? 0) + 1);
  return [...runs.values()].some((n) => n % 2 === 1);
}

const settles = (block: string) => !(MAY_REOPEN.test(block) && !CLOSED_FENCE.test(block)) && !unbalancedBackticks(block);

/**
 * The blocks of a streamed answer, with its unfinished Markdown closed. Settled blocks are kept from one
 * delta to the next and never read again: each call reads only the text after them, so the work per
 * delta follows the growing block's length rather than the answer's. One per rendered answer.
 */
export function streamedBlocks(): (markdown: string) => string[] {
  let settled: string[] = [];
  let settledText = "";
  return (markdown) => {
    if (!markdown.startsWith(settledText)) {
      settled = [];
      settledText = "";
    }
    const tail = markdown.slice(settledText.length);
    const repaired = remend(tail);
    if (CROSS_BLOCK.test(repaired)) {
      settled = [];
      settledText = "";
      return answerBlocks(remend(markdown));
    }
    const open = answerBlocks(repaired);
    const blocks = settled.length ? settled.concat(open) : open;
    // Text that remend had to close is still open: nothing after it settles.
    if (repaired !== tail) return blocks;
    for (const block of open.slice(0, -OPEN_BLOCKS)) {
      if (!settles(block)) break;
      settled.push(block);
      settledText += block;
    }
    return blocks;
  };
}
