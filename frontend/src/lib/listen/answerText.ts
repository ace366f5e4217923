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
function wholeWordPattern(keyword: string): RegExp {
  return new RegExp(`(?<![\\p{L}\\p{N}_])${escapeRegExp(keyword)}(?![\\p{L}\\p{N}_])`, "iu");
}

// The look-behind of the whole-word test runs in WebKit's slow regular expression interpreter (some
// 0.2 ms per keyword over a long answer, on every streamed chunk); the plain search, compiled to machine
// code and with the same case folding, first rules out the keywords that are not in the text at all.
const KEYWORD_TESTS = Object.values(KEYWORD_CATEGORIES).flat().map((keyword) => ({
  lower: keyword.toLowerCase(),
  anywhere: new RegExp(escapeRegExp(keyword), "iu"),
  wholeWord: wholeWordPattern(keyword),
}));

export function extractKeywords(text: string): string[] {
  const found: string[] = [];
  for (const { lower, anywhere, wholeWord } of KEYWORD_TESTS) {
    if (found.length >= MAX_KEYWORDS) return found;
    if (!found.includes(lower) && anywhere.test(text) && wholeWord.test(text)) found.push(lower);
  }
  return found;
}

/**
 * A streamed answer is presented again on every delta, but only its last line changes: what its other
 * lines hold (their keywords, their highlighted text) is remembered. No keyword spans a line, so the
 * keywords of the lines together are those of the whole text.
 */
const MAX_REMEMBERED_LINES = 1000;
const keywordsOfLine = new Map<string, readonly string[]>();
const highlightedLine = new Map<string, string>();

function remembered<T>(cache: Map<string, T>, key: string, compute: () => T): T {
  const known = cache.get(key);
  if (known !== undefined) return known;
  const value = compute();
  if (cache.size >= MAX_REMEMBERED_LINES) cache.clear();
  cache.set(key, value);
  return value;
}

function keywordsOfLines(lines: readonly string[]): string[] {
  const present = new Set<string>();
  lines.forEach((line, i) => {
    const inLine = () => KEYWORD_TESTS.filter(({ anywhere, wholeWord }) => anywhere.test(line) && wholeWord.test(line)).map((k) => k.lower);
    // The last line is still growing: it is read anew each time, never remembered.
    for (const keyword of i === lines.length - 1 ? inLine() : remembered(keywordsOfLine, line, inLine)) present.add(keyword);
  });
  const found: string[] = [];
  for (const { lower } of KEYWORD_TESTS) {
    if (found.length >= MAX_KEYWORDS) break;
    if (!found.includes(lower) && present.has(lower)) found.push(lower);
  }
  return found;
}

/** Wraps each whole-word occurrence of the first keywords found in "**", keeping its spelling. */
export function highlightKeywords(text: string, keywords = extractKeywords(text)): string {
  const sorted = [...keywords].sort((a, b) => b.length - a.length);
  if (sorted.length === 0) return text;
  // One pass over all keywords, so a longer term is never highlighted again inside a shorter one's match.
  const alternation = sorted.map(escapeRegExp).join("|");
  const pattern = new RegExp(`(?<![\\p{L}\\p{N}_])(?:${alternation})(?![\\p{L}\\p{N}_])`, "giu");
  // Inline code is shown as written.
  return text.split(/(`[^`\n]*`)/).map((part, i) => (i % 2 === 1 ? part : part.replace(pattern, (m) => `**${m}**`))).join("");
}

/** A line of the answer, or a whole fenced block (code or display maths), which is never split or trimmed inside. */
type Unit = { text: string; block: boolean };

function answerUnits(text: string): Unit[] {
  const lines = text.split("\n");
  const units: Unit[] = [];
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i] ?? "";
    const lead = line.trim();
    const fence = lead.startsWith("```") ? "```" : lead.startsWith("$$") && !(lead.length > 4 && lead.endsWith("$$")) ? "$$" : null;
    if (!fence) {
      units.push({ text: lead, block: false });
      continue;
    }
    const block = [line];
    while (++i < lines.length) {
      block.push(lines[i] ?? "");
      if ((lines[i] ?? "").trim().startsWith(fence)) break;
    }
    units.push({ text: block.join("\n").trim(), block: true });
  }
  return units.filter((u) => u.text.length > 0);
}

function joinUnits(units: readonly Unit[], separator: string): string {
  let out = "";
  units.forEach((u, i) => {
    if (i > 0) out += u.block || units[i - 1]?.block ? "\n\n" : separator;
    out += u.text;
  });
  return out;
}

export type AnswerSections = { intro: string; body: string; conclusion: string };
const LIST_LINE = /^(?:[-*]\s|\d+\.\s)/;
const isListUnit = (u: Unit) => !u.block && LIST_LINE.test(u.text);

export function splitAnswerSections(text: string): AnswerSections {
  const units = answerUnits(text);
  const first = units.findIndex(isListUnit);
  if (first < 0) return { intro: "", body: joinUnits(units, "\n"), conclusion: "" };
  let last = first;
  units.forEach((u, i) => isListUnit(u) && (last = i));
  return {
    intro: joinUnits(units.slice(0, first), " "),
    body: joinUnits(units.slice(first, last + 1), "\n"),
    conclusion: joinUnits(units.slice(last + 1), " "),
  };
}

/** Every plain line becomes a list item; fenced blocks stay as they are. */
export function asBulletedList(body: string): string {
  return joinUnits(answerUnits(body).map((u) => (u.block || LIST_LINE.test(u.text) ? u : { ...u, text: `- ${u.text}` })), "\n");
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
  const units = answerUnits(answer);
  // Keywords are looked for, and marked, in the prose only: code and maths are shown as written.
  const keywords = keywordsOfLines(units.filter((u) => !u.block).map((u) => u.text));
  const key = keywords.join("\n");
  const marked = units.map((u, i) => {
    if (u.block) return u;
    const highlight = () => highlightKeywords(u.text, keywords);
    return { ...u, text: i === units.length - 1 ? highlight() : remembered(highlightedLine, `${key}\u0000${u.text}`, highlight) };
  });
  return splitAnswerSections(joinUnits(marked, "\n"));
}
