/** The text scramble of the welcome step: characters settle into the new text one by one. */
export const SCRAMBLE_GLYPHS = "01アイウエオ#$%&+*<>0123456789ABCDEF";
export const SCRAMBLE_MS = 600;

const easeOut = (t: number) => 1 - (1 - t) * (1 - t);

/** One random threshold in [0, 1) per character of `target`. */
export function scrambleThresholds(target: string, random: () => number = Math.random): number[] {
  return [...target].map(() => random());
}

/**
 * The text shown `elapsedMs` into the scramble: a character whose threshold the eased progress has passed
 * shows its own glyph, the others a random one; spaces never scramble.
 */
export function scrambleFrame(target: string, thresholds: readonly number[], elapsedMs: number, random: () => number = Math.random): string {
  const progress = easeOut(Math.min(1, Math.max(0, elapsedMs / SCRAMBLE_MS)));
  return [...target]
    .map((ch, i) => (ch === " " || progress >= 1 || progress > (thresholds[i] ?? 0) ? ch : SCRAMBLE_GLYPHS[Math.floor(random() * SCRAMBLE_GLYPHS.length)]!))
    .join("");
}
