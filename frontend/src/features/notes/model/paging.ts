export const PAGE_SIZE = 10;

export function pageCount(items: number): number {
  return Math.max(1, Math.ceil(items / PAGE_SIZE));
}

/** The page buttons: every page up to 7, else the first, the last and the current one's neighbours, "…" in gaps. */
export function pageButtons(current: number, pages: number): (number | "…")[] {
  if (pages <= 7) return Array.from({ length: pages }, (_, i) => i + 1);
  const shown = [...new Set([1, pages, current - 1, current, current + 1])].filter((p) => p >= 1 && p <= pages).sort((a, b) => a - b);
  const out: (number | "…")[] = [];
  shown.forEach((p, i) => {
    if (i > 0 && p - shown[i - 1]! > 1) out.push("…");
    out.push(p);
  });
  return out;
}
