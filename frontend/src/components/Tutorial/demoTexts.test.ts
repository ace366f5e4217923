import { describe, expect, it } from "vitest";
import type { TextPack } from "../../i18n/translate";
import { answerSections, visionBlocks } from "../../lib/tutorial/demoText";

const packFiles = import.meta.glob<{ default: TextPack }>("../../i18n/packs/*.ts", { eager: true });
const PACKS = Object.entries(packFiles).map(([file, module]) => [file.replace(/^.*\/|\.ts$/g, ""), module.default.tutorial!] as const);

// Every language's demo texts have the shape their demonstration draws.
describe.each(PACKS)("the %s tour", (_code, tour) => {
  it.each(["demo_answer_1", "demo_answer_2"])("%s has an introduction, a bullet section and a conclusion", (key) => {
    const { intro, bullets, conclusion } = answerSections(tour[key] as string);
    expect([intro.length, bullets.length, conclusion.length]).toEqual([1, 3, 1]);
  });

  it("answers the Vision question with the function on the screen, in a code block between two sentences", () => {
    const blocks = visionBlocks(tour.vision_demo_answer as string);
    expect(blocks.map((b) => b.kind)).toEqual(["paragraph", "code", "paragraph"]);
    expect(blocks[1]).toMatchObject({ lines: expect.arrayContaining(["function isPalindrome(str) {"]) });
  });

  it("never breaks a number over two lines: its digit groups are kept together by a non-breaking space", () => {
    for (const text of Object.values(tour)) expect(text).not.toMatch(/\d \d{3}(?!\d)/);
  });

  it("answers Ask's question in three points", () => {
    expect((tour.ask_demo_answer as string).split("\n").map((line) => line.startsWith("- "))).toEqual([true, true, true]);
  });
});
