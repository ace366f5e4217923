export type ThemeColors = {
  primary: string; secondary: string; accent: string; background: string; backgroundSolid: string; surface: string;
  card: string; text: string; textSecondary: string; textMuted: string; success: string; warning: string;
  error: string; info: string; border: string; divider: string; overlay: string; interfaceOpacity: number;
};
export type Theme = { id: string; name: string; isDefault: boolean; colors: ThemeColors };
export type ThemeMode = "system" | "light" | "dark" | "custom";

export const COLOR_KEYS = [
  "primary", "secondary", "accent", "background", "backgroundSolid", "surface", "card", "text", "textSecondary",
  "textMuted", "success", "warning", "error", "info", "border", "divider", "overlay",
] as const;

const emptyColors = (backgroundSolid: string): ThemeColors => ({
  primary: "", secondary: "", accent: "", background: "", backgroundSolid, surface: "", card: "", text: "",
  textSecondary: "", textMuted: "", success: "", warning: "", error: "", info: "", border: "", divider: "",
  overlay: "", interfaceOpacity: 90,
});

export const BUILT_IN_THEMES: readonly Theme[] = [
  { id: "dark", name: "Dark", isDefault: true, colors: emptyColors("#040404") },
  { id: "light", name: "Light", isDefault: true, colors: emptyColors("#9a9a9a") },
];

export const builtIn = (id: string) => BUILT_IN_THEMES.find((t) => t.id === id);

const MODES: readonly string[] = ["system", "light", "dark", "custom"];
const isTheme = (t: unknown): t is Theme => {
  const r = typeof t === "object" && t !== null ? (t as Record<string, unknown>) : undefined;
  return typeof r?.id === "string" && typeof r.colors === "object" && r.colors !== null;
};

export type ThemeFields = { currentMode?: ThemeMode; currentTheme?: Theme; backgroundOpacity?: number; customThemes?: Theme[] };

/**
 * The theme fields of a stored record or of another window's "theme-sync": a built-in is replaced by
 * its definition, and whatever cannot be read is left out.
 */
export function readThemeFields(value: unknown): ThemeFields {
  if (typeof value !== "object" || value === null) return {};
  const p = value as Record<string, unknown>;
  const out: ThemeFields = {};
  if (typeof p.currentMode === "string" && MODES.includes(p.currentMode)) out.currentMode = p.currentMode as ThemeMode;
  if (isTheme(p.currentTheme)) out.currentTheme = builtIn(p.currentTheme.id) ?? p.currentTheme;
  if (typeof p.backgroundOpacity === "number") out.backgroundOpacity = clampOpacity(p.backgroundOpacity);
  if (Array.isArray(p.customThemes)) out.customThemes = p.customThemes.filter(isTheme);
  return out;
}

export const kebab = (key: string) => key.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`);

/** "#abc" or "#aabbcc" with an alpha → "rgba(r, g, b, a)"; null for anything else. */
export function hexWithAlpha(color: string, alpha: number): string | null {
  const m = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(color.trim());
  if (!m) return null;
  const hex = m[1]!.length === 3 ? m[1]!.replace(/./g, (c) => c + c) : m[1]!;
  const [r, g, b] = [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16));
  return `rgba(${r}, ${g}, ${b}, ${alpha})`;
}

/** Replaces the alpha of an rgb()/rgba() or hexadecimal colour; any other value is kept as it is. */
export function withAlpha(color: string, alpha: number): string {
  const hex = hexWithAlpha(color, alpha);
  if (hex) return hex;
  const fn = /^rgba?\(\s*([^,\s]+)\s*,\s*([^,\s]+)\s*,\s*([^,\s)]+)/i.exec(color.trim());
  return fn ? `rgba(${fn[1]}, ${fn[2]}, ${fn[3]}, ${alpha})` : color;
}

/** Border and card alphas for a background opacity of 0 to 100. */
export function opacityAlphas(backgroundOpacity: number): { border: number; card: number } {
  const border = 0.1 + (backgroundOpacity / 100) * 0.85;
  return { border: round(border), card: round(Math.min(1, border + 0.05)) };
}

const round = (n: number) => Math.round(n * 10000) / 10000;

export const clampOpacity = (value: number) => Math.max(0, Math.min(100, Math.round(Number.isFinite(value) ? value : 0)));
