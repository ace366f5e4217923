/** The tour's closing transition: a band of glyph cells sweeps down while the page is clipped away above it. */
export const WIPE_MS = 1_500;
export const WIPE_CELL_PX = 22;
export const WIPE_ROWS = 5;

export function wipeColumns(pageWidth: number): number {
  return Math.max(1, Math.round(pageWidth / WIPE_CELL_PX));
}

/** Each column's jitter, up to ±12 % of the page height. */
export function wipeJitter(columns: number, pageHeight: number, random: () => number = Math.random): number[] {
  return Array.from({ length: columns }, () => (random() * 2 - 1) * 0.12 * pageHeight);
}

export const easeInOut = (t: number) => (t < 0.5 ? 2 * t * t : 1 - (-2 * t + 2) ** 2 / 2);

/** Where each column's ragged edge lies at `progress` (0 to 1); only what is below it stays visible. */
export function wipeEdges(progress: number, pageHeight: number, jitter: readonly number[]): number[] {
  return jitter.map((j) => Math.min(pageHeight, Math.max(0, (progress * 1.24 - 0.12) * pageHeight + j)));
}

/** The clip polygon that keeps what lies below the edges, the columns sharing the width equally. */
export function wipeClipPath(edges: readonly number[], pageWidth: number, pageHeight: number, progress: number): string {
  if (progress >= 1) return "inset(100% 0 0 0)";
  const width = pageWidth / edges.length;
  const points = edges.flatMap((y, i) => [`${i * width}px ${y}px`, `${(i + 1) * width}px ${y}px`]);
  return `polygon(${points.join(", ")}, ${pageWidth}px ${pageHeight}px, 0px ${pageHeight}px)`;
}
