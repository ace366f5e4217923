/** Presentation of Listen answers: translation sections, keyword highlighting, intro/body/conclusion. */

export const KEYWORD_CATEGORIES: Record<string, readonly string[]> = {
  languages: ["javascript", "python", "java", "typescript", "go", "rust", "c++", "cpp", "c#", "php", "swift", "kotlin"],
  frameworks: ["react", "vue", "angular", "svelte", "next.js", "nuxt", "express", "fastapi", "django", "flask", "spring"],
  complexity: ["O(1)", "O(n)", "O(log n)", "O(n²)", "O(2^n)", "logarithmique", "exponentielle", "linéaire", "constante"],
  algorithms: ["binary search", "quicksort", "mergesort", "dfs", "bfs", "dynamic programming", "dp", "recursion", "backtracking"],
  dataStructures: ["array", "linked list", "hash table", "binary tree", "graph", "stack", "queue", "heap", "trie"],
  patterns: ["singleton", "factory", "observer", "strategy", "decorator", "mvc", "mvvm", "solid", "clean code"],
  databases: ["sql", "database", "databases", "postgres", "postgresql", "mysql", "sqlite", "nosql", "mongodb", "redis", "schema", "query", "queries"],
};

const MAX_KEYWORDS = 8;
const escapeRegExp = (s: string) => s.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

/**
 * A keyword stands alone when no letter or digit touches it. `\b` would fail for terms that end in a
 * symbol ("c++", "c#", "O(1)"), and would not see accented letters as part of a word.
 */
function wholeWordPattern(keyword: string, flags: string): RegExp {
  return new RegExp(`(?<![\\p{L}\\p{N}_])${escapeRegExp(keyword)}(?![\\p{L}\\p{N}_])`, `${flags}iu`);
}

export function extractKeywords(text: string): string[] {
  const found: string[] = [];
  for (const keywords of Object.values(KEYWORD_CATEGORIES)) {
    for (const keyword of keywords) {
      if (found.length >= MAX_KEYWORDS) return found;
      const lower = keyword.toLowerCase();
      if (!found.includes(lower) && wholeWordPattern(keyword, "").test(text)) found.push(lower);
    }
  }
  return found;
}

/** Wraps each whole-word occurrence of the first keywords found in "**", keeping its spelling. */
export function highlightKeywords(text: string): string {
  const keywords = extractKeywords(text).sort((a, b) => b.length - a.length);
  if (keywords.length === 0) return text;
  // One pass over all keywords, so a longer term is never highlighted again inside a shorter one's match.
  const alternation = keywords.map(escapeRegExp).join("|");
  const pattern = new RegExp(`(?<![\\p{L}\\p{N}_])(?:${alternation})(?![\\p{L}\\p{N}_])`, "giu");
  return text.replace(pattern, (match) => `**${match}**`);
}

export type AnswerSections = { intro: string; body: string; conclusion: string };
const LIST_LINE = /^(?:[-*]\s|\d+\.\s)/;

export function splitAnswerSections(text: string): AnswerSections {
  const lines = text.split("\n").map((l) => l.trim()).filter((l) => l.length > 0);
  const first = lines.findIndex((l) => LIST_LINE.test(l));
  if (first < 0) return { intro: "", body: lines.join("\n"), conclusion: "" };
  let last = first;
  lines.forEach((l, i) => LIST_LINE.test(l) && (last = i));
  return {
    intro: lines.slice(0, first).join(" "),
    body: lines.slice(first, last + 1).join("\n"),
    conclusion: lines.slice(last + 1).join(" "),
  };
}

// The colon may sit inside or outside the bold markers ("**ANSWER:**", "**ANSWER**:").
const headerPattern = (name: string) =>
  `(?:^|\\n)[ \\t]*(?:\\*\\*)?\\[?[ \\t]*${name}(?![\\p{L}\\p{N}_])[ \\t]*\\]?[ \\t]*:?(?:\\*\\*)?[ \\t]*:?[ \\t]*\\n?`;
// A header still being streamed ("**[TRANSLA" at the very end) already ends the section before it.
const partialHeaderPattern = (name: string) => `(?:^|\\n)[ \\t]*(?:\\*\\*)?\\[?[ \\t]*${prefixPattern(name)}$`;

/** The text under a header such as "**[NAME]:**", up to the next header of a stop name; "" without one. */
export function extractSection(text: string, name: string, stopNames: readonly string[] = []): string {
  const start = new RegExp(headerPattern(escapeRegExp(name)), "iu").exec(text);
  if (!start) return "";
  const rest = text.slice(start.index + start[0].length);
  if (stopNames.length === 0) return rest.trim();
  const alternatives = stopNames.flatMap((n) => [headerPattern(escapeRegExp(n)), partialHeaderPattern(n)]);
  const stop = new RegExp(alternatives.join("|"), "iu").exec(rest);
  return (stop ? rest.slice(0, stop.index) : rest).trim();
}

/** Any non-empty prefix of a name. */
function prefixPattern(name: string): string {
  const chars = [...name].map(escapeRegExp);
  let pattern = "";
  for (let i = chars.length - 1; i >= 1; i--) pattern = `(?:${chars[i]}${pattern})?`;
  return chars[0] + pattern;
}

const TRANSLATION_STOPS = ["ORIGINAL_QUESTION", "ORIGINAL_ANSWER", "TRANSLATED_QUESTION", "TRANSLATED_ANSWER", "ORIGINAL", "TRANSLATION"];

export type TranslatedAnswer = { originalQuestion: string; originalAnswer: string; translatedQuestion: string; translatedAnswer: string };

export function parseTranslatedAnswer(text: string): TranslatedAnswer {
  return {
    originalQuestion: extractSection(text, "ORIGINAL_QUESTION", TRANSLATION_STOPS),
    originalAnswer: extractSection(text, "ORIGINAL_ANSWER", TRANSLATION_STOPS) || extractSection(text, "ORIGINAL", ["TRANSLATION"]),
    translatedQuestion: extractSection(text, "TRANSLATED_QUESTION", TRANSLATION_STOPS),
    translatedAnswer: extractSection(text, "TRANSLATED_ANSWER", TRANSLATION_STOPS) || extractSection(text, "TRANSLATION"),
  };
}

/** The displayed form of one answer text: its ANSWER section when it has one, keywords in bold, split. */
export function presentAnswer(text: string): AnswerSections {
  const trimmed = text.trim();
  const answer = extractSection(trimmed, "ANSWER") || trimmed;
  return splitAnswerSections(highlightKeywords(answer));
}
