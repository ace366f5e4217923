/** Presentation rules of suggested questions, shared by the carousel and the list page. */

export type Suggestion = { id: string; text: string; position?: number; timestamp: number; autoAnswerStatus?: string };

export type PositionColours = { background: string; border: string; text: string; accent: string; hover: string };

const COLOURS: readonly PositionColours[] = [
  { background: "#22c55e1a", border: "#22c55e", text: "#bbf7d0", accent: "#4ade80", hover: "#22c55e33" },
  { background: "#f59e0b1a", border: "#f59e0b", text: "#fde68a", accent: "#fbbf24", hover: "#f59e0b33" },
  { background: "#f973161a", border: "#f97316", text: "#fed7aa", accent: "#fb923c", hover: "#f9731633" },
  { background: "#ef44441a", border: "#ef4444", text: "#fecaca", accent: "#f87171", hover: "#ef444433" },
];

/** Position 0 is the most urgent; a missing or out-of-range position counts as the least (3). */
export function positionColours(position: number | undefined): PositionColours {
  const p = position ?? 3;
  return COLOURS[Number.isInteger(p) && p >= 0 && p <= 3 ? p : 3] as PositionColours;
}

export const isApplePlatform = (platform: string) => /Mac|iPhone|iPad|iPod/.test(platform);

/** "⌘1" on Apple platforms, "Ctrl+1" elsewhere; cards beyond the configured shortcuts get no key. */
export function shortcutLabel(index: number, shortcuts: readonly string[], platform: string): string {
  const modifier = isApplePlatform(platform) ? "⌘" : "Ctrl+";
  const accelerator = shortcuts[index];
  const key = accelerator === undefined ? "" : (accelerator.split("+").pop() ?? "") || "?";
  return modifier + key;
}

export function suggestionAge(timestamp: number, now = Date.now()): string {
  const seconds = Math.max(0, Math.floor((now - timestamp) / 1000));
  return seconds < 60 ? `${seconds}s ago` : `${Math.floor(seconds / 60)}m ago`;
}

/** Index of the carousel item at the strip's scroll offset. */
export function carouselIndex(scrollLeft: number, scrollWidth: number, count: number): number {
  if (count <= 0 || scrollWidth <= 0) return 0;
  return Math.min(count - 1, Math.round(Math.abs(scrollLeft) / (scrollWidth / count)));
}
