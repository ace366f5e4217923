/** Secret removal shared by the page logger and analytics. */

const TEXT_RULES: [RegExp, string][] = [
  [/Bearer\s+[A-Za-z0-9\-._~+/]+=*/gi, "Bearer [REDACTED]"],
  [/\beyJ[A-Za-z0-9_-]*\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+/g, "[REDACTED_JWT]"],
  [/\bsk-[A-Za-z0-9_-]{12,}/g, "[REDACTED_API_KEY]"],
  [/\b(token|access_token|refresh_token)=[^&\s]*/gi, "$1=[REDACTED]"],
];

// Besides credentials, raw audio and screenshots never reach a log: they are large and may be private.
const SECRET_KEY_PARTS = [
  "token", "password", "secret", "authorization", "cookie", "session", "apikey", "api_key", "refresh", "access",
  "audiobase64", "imagedata",
];

const MAX_DEPTH = 6;

export function sanitizeText(text: string): string {
  let out = text;
  for (const [pattern, replacement] of TEXT_RULES) out = out.replace(pattern, replacement);
  return out;
}

export function isSecretKey(key: string): boolean {
  const lower = key.toLowerCase();
  return SECRET_KEY_PARTS.some((part) => lower.includes(part));
}

export function sanitizeData(value: unknown, depth = 0): unknown {
  if (value === null || value === undefined) return value;
  if (typeof value === "string") return sanitizeText(value);
  if (typeof value === "number" || typeof value === "boolean") return value;
  if (typeof value === "bigint") return value.toString();
  if (depth > MAX_DEPTH) return "[max-depth]";
  if (value instanceof Error) {
    return { name: value.name, message: sanitizeText(value.message), stack: sanitizeText(value.stack ?? "") };
  }
  if (Array.isArray(value)) return value.map((item) => sanitizeData(item, depth + 1));
  if (typeof value === "object") {
    const out: Record<string, unknown> = {};
    for (const [key, inner] of Object.entries(value as Record<string, unknown>)) {
      out[key] = isSecretKey(key) ? "[REDACTED]" : sanitizeData(inner, depth + 1);
    }
    return out;
  }
  return sanitizeText(String(value));
}
