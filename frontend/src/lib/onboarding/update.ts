/** The update prompt's reading of the native answers and failures. */
export type UpdateOffer = { version: string; releaseNotes: string | null };

export function readOffer(answer: unknown): UpdateOffer | null {
  const r = answer && typeof answer === "object" ? (answer as Record<string, unknown>) : {};
  if (r.available !== true || typeof r.version !== "string" || !r.version) return null;
  return { version: r.version, releaseNotes: typeof r.body === "string" ? r.body : null };
}

const NO_SPACE = /no space left on device|not enough space on the disk/i;

/** The text key and default of an install failure's toast. */
export function installFailureText(failure: string): { key: string; fallback: string; error?: string } {
  if (NO_SPACE.test(failure)) {
    return { key: "update_failed_no_space", fallback: "Not enough disk space to install the update. Free up some space and try again." };
  }
  return { key: "update_failed", fallback: "Update failed: {{error}}. Please try again.", error: failure };
}

/** Download progress as the prompt shows it: a whole percentage, or null while the length is unknown. */
export type DownloadProgress = number | null;

export const shownPercent = (progress: DownloadProgress) => (progress === null ? null : Math.round(Math.min(100, Math.max(0, progress))));
