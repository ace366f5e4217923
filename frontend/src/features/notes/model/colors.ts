import type { Note } from "./note";

export const NOTE_COLORS = ["violet", "emerald", "amber", "sky", "rose", "teal"] as const;
export type NoteColor = (typeof NOTE_COLORS)[number];

/** Background, text and swatch of each colour (the 200, 950 and 400 shades). */
export const NOTE_COLOR_STYLES: Record<NoteColor, { bg: string; text: string; swatch: string }> = {
  violet: { bg: "#ddd6fe", text: "#2e1065", swatch: "#a78bfa" },
  emerald: { bg: "#a7f3d0", text: "#022c22", swatch: "#34d399" },
  amber: { bg: "#fde68a", text: "#451a03", swatch: "#fbbf24" },
  sky: { bg: "#bae6fd", text: "#082f49", swatch: "#38bdf8" },
  rose: { bg: "#fecdd3", text: "#4c0519", swatch: "#fb7185" },
  teal: { bg: "#99f6e4", text: "#042f2e", swatch: "#2dd4bf" },
};

/** h = h × 31 + code over the UTF-16 units, as a signed 32-bit integer. */
function hash31(text: string): number {
  let h = 0;
  for (let i = 0; i < text.length; i++) h = (Math.imul(h, 31) + text.charCodeAt(i)) | 0;
  return h;
}

export function noteColor(note: Pick<Note, "id" | "color">): NoteColor {
  const chosen = NOTE_COLORS.find((c) => c === note.color);
  return chosen ?? NOTE_COLORS[Math.abs(hash31(note.id)) % NOTE_COLORS.length]!;
}

export const TAG_PALETTE = ["#ef4444", "#f97316", "#eab308", "#22c55e", "#06b6d4", "#3b82f6", "#8b5cf6", "#ec4899", "#64748b", "#78716c"];

/** The palette colour of a new tag: h = h × 32 − h + code, signed 32-bit, |h| mod 10. */
export function tagPaletteColor(name: string): string {
  let h = 0;
  for (let i = 0; i < name.length; i++) h = (h * 32 - h + name.charCodeAt(i)) | 0;
  return TAG_PALETTE[Math.abs(h) % TAG_PALETTE.length]!;
}

export const TAG_CHIP_CLASSES = [
  "bg-sky-500/15 text-sky-600 dark:text-sky-300",
  "bg-violet-500/15 text-violet-600 dark:text-violet-300",
  "bg-amber-500/15 text-amber-700 dark:text-amber-300",
  "bg-emerald-500/15 text-emerald-700 dark:text-emerald-300",
  "bg-rose-500/15 text-rose-600 dark:text-rose-300",
];

/** The soft chip class of a tag in the table: e = e × 31 + code, unsigned 32-bit, mod 5. */
export function tagChipIndex(name: string): number {
  let e = 0;
  for (const ch of name.trim().toLowerCase()) e = (Math.imul(e, 31) + ch.charCodeAt(0)) >>> 0;
  return e % TAG_CHIP_CLASSES.length;
}
