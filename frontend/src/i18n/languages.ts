import { STORAGE_KEYS, readItem } from "../lib/storage";

export const LANGUAGE_NAMES = {
  fr: "Français",
  en: "English",
  es: "Español",
  de: "Deutsch",
  it: "Italiano",
  pt: "Português",
  ja: "日本語",
  zh: "中文",
  hi: "हिन्दी",
  fa: "فارسی",
} as const;

export type LanguageCode = keyof typeof LANGUAGE_NAMES;

const RTL_LANGUAGES: ReadonlySet<string> = new Set(["fa"]);

export function isSupportedLanguage(code: unknown): code is LanguageCode {
  return typeof code === "string" && Object.prototype.hasOwnProperty.call(LANGUAGE_NAMES, code);
}

export function isRtlLanguage(code: string): boolean {
  return RTL_LANGUAGES.has(code);
}

export function applyDirection(code: string, root: HTMLElement = document.documentElement): void {
  root.setAttribute("dir", isRtlLanguage(code) ? "rtl" : "ltr");
}

/** The interface language the settings record in storage names, whatever the store of this page holds. */
export function storedLanguage(): unknown {
  try {
    return (JSON.parse(readItem(STORAGE_KEYS.settings) ?? "{}") as { appLanguage?: unknown } | null)?.appLanguage;
  } catch {
    return undefined;
  }
}
