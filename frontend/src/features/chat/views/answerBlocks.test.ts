import { describe, expect, it } from "vitest";
import { parseMarkdownIntoBlocks } from "streamdown";
import { answerBlocks } from "./answerBlocks";

describe("answer blocks", () => {
  it("cuts a tight bullet list into one block per item, losing no character", () => {
    const text = "Intro\n\n- one **python**\n- two\n- thr";
    const blocks = answerBlocks(text);
    expect(blocks.slice(-3)).toEqual(["- one **python**\n", "- two\n", "- thr"]);
    expect(blocks.join("")).toBe(parseMarkdownIntoBlocks(text).join(""));
  });

  it("cuts a list whose next item has only its marker yet", () => {
    expect(answerBlocks("- a\n- b\n-")).toEqual(["- a\n", "- b\n", "-"]);
  });

  it("keeps an earlier item's block unchanged while the last one grows", () => {
    const before = answerBlocks("- a\n- b\n- gr");
    const after = answerBlocks("- a\n- b\n- growing");
    expect(after.slice(0, 2)).toEqual(before.slice(0, 2));
  });

  it.each([
    ["numbered items, whose pieces would each start at 1", "1. a\n1. b\n1. c"],
    ["lists with different markers, which are separate lists", "- a\n* b"],
    ["an item with a continuation line", "- a\n  more\n- b"],
    ["a loose list, whose items are paragraphs", "- a\n\n- b"],
    ["a paragraph", "just text\nand more"],
    ...["- one growing item", "# a heading", "| a | b |", "    indented code", "[a]: https://x.test", "<div>html</div>", "  text  ", "**bold *open", "$$x$$ and [^1]"]
      .map((line) => [`the single line ${JSON.stringify(line)}`, line]),
  ])("leaves %s as the renderer cut it", (_name, text) => {
    expect(answerBlocks(text)).toEqual(parseMarkdownIntoBlocks(text));
  });
});
