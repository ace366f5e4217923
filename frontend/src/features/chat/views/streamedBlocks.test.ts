import { describe, expect, it } from "vitest";
import remend from "remend";
import { answerBlocks } from "./answerBlocks";
import { streamedBlocks } from "./streamedBlocks";

const words = (n: number, sep: (i: number) => string) => Array.from({ length: n }, (_, i) => `w${i}${sep(i)}`).join("");

// Answers as they stream, read after every character: the blocks must be those of reading the whole
// text each time, as the renderer did.
const ANSWERS: [string, string][] = [
  ["one growing paragraph", words(60, () => " ")],
  ["paragraphs", words(60, (i) => (i % 7 === 6 ? "\n\n" : " "))],
  ["a bullet list", words(60, (i) => (i % 5 === 4 ? "\n- " : " "))],
  ["a numbered list", "1. one\n2. two\n3. three\n4. four"],
  ["a table", "Intro\n\n| a | b |\n| - | - |\n| 1 | 2 |\n| 3 | 4 |\n\nAfter"],
  ["a code block between paragraphs", "First.\n\nSecond.\n\n```python\nprint(1)\n\nprint(2)\n```\n\nThird.\n\nFourth."],
  ["marks closed by later deltas", "Use **bold\ntext** and `code` then *it*.\n\nNext one.\n\nAnd ~~gone~~ **x**.\n\nEnd."],
  ["maths", "Cost is $$O(n)$$ here.\n\nThen \\(x\\) too.\n\nAnd done.\n\nReally."],
  ["a heading made by its underline", "Title\n\nSub\n---\n\nText\n===\n\nMore text."],
  ["a footnote appearing late", "One.\n\nTwo.\n\nThree.\n\nSee [^1].\n\n[^1]: note"],
  ["a link definition appearing late", "One.\n\nTwo [x][d].\n\nThree.\n\n[d]: https://example.com"],
  ["an unclosed code fence", "Intro.\n\nMore.\n\n```js\nlet a = 1;\n\nlet b = 2;"],
];

describe("streamed answer blocks", () => {
  it.each(ANSWERS)("%s: every prefix cut as when read whole", (_name, text) => {
    const blocksOf = streamedBlocks();
    for (let end = 1; end <= text.length; end++) {
      const prefix = text.slice(0, end);
      expect(blocksOf(prefix), JSON.stringify(prefix)).toEqual(answerBlocks(remend(prefix)));
    }
  });

  it("starts over when the text is not the previous one grown (a new answer)", () => {
    const blocksOf = streamedBlocks();
    blocksOf("First answer.\n\nWith paragraphs.\n\nMany of them.\n\nYes.");
    expect(blocksOf("Other.\n\nText.")).toEqual(answerBlocks("Other.\n\nText."));
  });
});
