import { describe, expect, it } from "vitest";
import { asBulletedList, extractKeywords, extractSection, highlightKeywords, parseTranslatedAnswer, presentAnswer, splitAnswerSections } from "./answerText";

describe("keyword highlighting", () => {
  it.each([
    ["symbol-ended terms", "Use C++ or c# here", "Use **C++** or **c#** here"],
    ["complexity notation", "Lookup is O(1), scan is O(n).", "Lookup is **O(1)**, scan is **O(n)**."],
    ["longest term first", "A binary tree in Postgres", "A **binary tree** in **Postgres**"],
    ["no match inside words", "Going good, javascripts", "Going good, javascripts"],
    ["accented neighbours are part of the word", "linéairement", "linéairement"],
    ["spelling kept", "REACT and React", "**REACT** and **React**"],
    ["a term is wrapped once", "SQL sql", "**SQL** **sql**"],
  ])("%s", (_name, text, expected) => {
    expect(highlightKeywords(text)).toBe(expected);
  });

  it("keeps only the first eight keywords, in table order", () => {
    const text = "python java rust go php swift kotlin react vue typescript";
    expect(extractKeywords(text)).toEqual(["python", "java", "typescript", "go", "rust", "php", "swift", "kotlin"]);
    expect(highlightKeywords(text)).toContain(" react ");
  });
});

describe("sections", () => {
  it("splits a five-line answer into intro, body and conclusion", () => {
    expect(splitAnswerSections("Intro line\n- one\nmiddle\n* two\nThe end")).toEqual({
      intro: "Intro line", body: "- one\nmiddle\n* two", conclusion: "The end",
    });
  });
  it("puts an answer without list lines wholly in the body", () => {
    expect(splitAnswerSections(" a \n\n b ")).toEqual({ intro: "", body: "a\nb", conclusion: "" });
  });
  it.each([
    ["a code block stays whole and unmarked", "Use this:\n```python\n  for x in queue:\n\n      print(x)\n```\n- a python list",
      { intro: "Use this:\n\n```python\n  for x in queue:\n\n      print(x)\n```", body: "- a **python** list", conclusion: "" }],
    ["display maths is one block", "- O(n) time\n$$\nO(n \\log n)\n$$",
      { intro: "", body: "- **O(n)** time", conclusion: "$$\nO(n \\log n)\n$$" }],
    ["inline code is not marked", "Call `redis.get` then redis", { intro: "", body: "Call `redis.get` then **redis**", conclusion: "" }],
  ])("%s", (_name, text, sections) => {
    expect(presentAnswer(text)).toEqual(sections);
  });
  it("bullets plain lines only", () => {
    expect(asBulletedList("plain\n- item\n```sh\nls\n```")).toBe("- plain\n- item\n\n```sh\nls\n```");
  });

  it("uses the ANSWER section when present", () => {
    expect(presentAnswer("**ANSWER:** Use python")).toEqual({ intro: "", body: "Use **python**", conclusion: "" });
  });

  it.each([
    ["plain with colon", "TRANSLATION: hola"],
    ["bold", "**TRANSLATION** hola"],
    ["brackets", "[TRANSLATION]\nhola"],
    ["bold brackets", "**[translation]:**\nhola"],
    ["after other text", "before\n  Translation:hola"],
  ])("finds a header written %s", (_name, text) => {
    expect(extractSection(text, "TRANSLATION")).toBe("hola");
  });

  it("stops at the next header, including one still being streamed", () => {
    const text = "ORIGINAL_ANSWER: yes\nTRANSLATED_ANSWER: oui";
    expect(extractSection(text, "ORIGINAL_ANSWER", ["TRANSLATED_ANSWER"])).toBe("yes");
    expect(extractSection("ORIGINAL_ANSWER: yes\n**[TRANSL", "ORIGINAL_ANSWER", ["TRANSLATED_ANSWER"])).toBe("yes");
    expect(extractSection("nothing here", "ORIGINAL_ANSWER")).toBe("");
  });

  it("reads a translated answer, and nothing from an answer without headers", () => {
    const text = "ORIGINAL_QUESTION: Why?\nORIGINAL_ANSWER: Because.\nTRANSLATED_QUESTION: Pourquoi ?\nTRANSLATED_ANSWER: Parce que.";
    expect(parseTranslatedAnswer(text)).toEqual({
      originalQuestion: "Why?", originalAnswer: "Because.", translatedQuestion: "Pourquoi ?", translatedAnswer: "Parce que.",
    });
    expect(parseTranslatedAnswer("ORIGINAL: yes\nTRANSLATION: oui")).toMatchObject({ originalAnswer: "yes", translatedAnswer: "oui" });
    expect(parseTranslatedAnswer("just text")).toEqual({ originalQuestion: "", originalAnswer: "", translatedQuestion: "", translatedAnswer: "" });
  });
});
