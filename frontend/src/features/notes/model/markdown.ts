import { marked } from "marked";
import { cleanNoteHtml } from "./noteHtml";

/** Imported Markdown as note HTML: extended syntax on, single line breaks kept inside paragraphs, then cleaned. */
export function markdownToNoteHtml(markdown: string): string {
  return cleanNoteHtml(marked.parse(markdown, { gfm: true, breaks: false, async: false }));
}

/** The title of an imported file: its name without a final ".md" in any case. */
export function importedTitle(fileName: string): string {
  return fileName.replace(/\.md$/i, "");
}

export function isMarkdownFile(file: { name: string; type: string }): boolean {
  const dot = file.name.lastIndexOf(".");
  return (dot >= 0 && file.name.slice(dot).toLowerCase() === ".md") || file.type === "text/markdown";
}
