const ALLOWED_PROTOCOLS = new Set(["http:", "https:", "mailto:"]);

/** The address when an answer's link may be followed (http, https, mailto), else null. */
export function safeAnswerUrl(url: string | null | undefined): string | null {
  if (!url) return null;
  try {
    const parsed = new URL(url);
    return ALLOWED_PROTOCOLS.has(parsed.protocol) ? parsed.href : null;
  } catch {
    return null;
  }
}
