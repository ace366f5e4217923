import { dateLocale } from "./dates";
import type { Note } from "./note";
import { cleanNoteHtml } from "./noteHtml";

/** What an export works on: the title and content as edited, the rest as stored. */
export type ExportedNote = Pick<Note, "createdAt" | "duration" | "transcript"> & { title: string; content: string };

export function exportDate(createdAt: number, language: string): string {
  return new Date(createdAt).toLocaleDateString(dateLocale(language), { year: "numeric", month: "2-digit", day: "2-digit" });
}

const body = (note: ExportedNote) => note.content || note.transcript || "";
export const escapeText = (text: string) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");

export function markdownExport(note: ExportedNote, language: string): string {
  const lines = [`# ${note.title}`, `**Date:** ${exportDate(note.createdAt, language)}  `];
  if (note.duration) lines.push(`**Duration:** ${note.duration}s`);
  lines.push("---", body(note));
  return lines.join("\n");
}

/** What the print export shows: the title, a date line, then the content cleaned again (or the transcript as text). */
export function printSheetHtml(note: ExportedNote, language: string): string {
  const duration = note.duration ? ` · ${Math.round(note.duration / 60)} min` : "";
  const main = note.content ? cleanNoteHtml(note.content) : `<p>${escapeText(note.transcript ?? "")}</p>`;
  return `<h1>${escapeText(note.title)}</h1><div class="meta">${exportDate(note.createdAt, language)}${duration}</div>${main}`;
}

export function mailUrl(note: ExportedNote, language: string): string {
  const lines = [`Title: ${note.title}`, `Date: ${exportDate(note.createdAt, language)}`];
  if (note.duration) lines.push(`Duration: ${note.duration}s`);
  lines.push(body(note));
  return `mailto:?subject=${encodeURIComponent(`Note: ${note.title}`)}&body=${encodeURIComponent(lines.join("\n"))}`;
}
