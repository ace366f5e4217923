/**
 * Note dates follow the interface language (French as "fr-FR"), always in the Gregorian calendar that the
 * calendar grid uses: Persian would otherwise default to the Solar Hijri one.
 */
export function dateLocale(language: string): string {
  return `${language === "fr" ? "fr-FR" : language}-u-ca-gregory`;
}

export function shortDate(ms: number, language: string): string {
  return new Date(ms).toLocaleDateString(dateLocale(language), { day: "2-digit", month: "short" });
}

export function clockTime(ms: number, language: string): string {
  return new Date(ms).toLocaleTimeString(dateLocale(language), { hour: "2-digit", minute: "2-digit" });
}

/** "09:15 – 10:00": start, en dash, end = start + duration seconds. */
export function timeRange(createdAt: number, durationSec: number, language: string): string {
  return `${clockTime(createdAt, language)} – ${clockTime(createdAt + durationSec * 1000, language)}`;
}

const DAY_MS = 86_400_000;

/** Whether the clean-up that keeps `retentionDays` days of notes (0: keeps them all) would delete a note dated `ms`. */
export function beyondRetention(ms: number, retentionDays: number, now: number): boolean {
  return retentionDays > 0 && ms < now - retentionDays * DAY_MS;
}
