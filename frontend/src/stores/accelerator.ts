const MODIFIERS: Record<string, string> = {
  cmd: "CommandOrControl",
  command: "CommandOrControl",
  ctrl: "Control",
  control: "Control",
  alt: "Alt",
  option: "Alt",
  shift: "Shift",
};

/** "cmd+shift+l" → "CommandOrControl+Shift+L"; a value that is not a non-empty string passes unchanged. */
export function normalizeAccelerator<T>(value: T): T | string {
  if (typeof value !== "string" || value === "") return value;
  const parts: string[] = [];
  for (const raw of value.split("+")) {
    const part = raw.trim();
    if (!part) continue;
    const mapped = MODIFIERS[part.toLowerCase()] ?? (part.length === 1 ? part.toUpperCase() : part);
    if (!parts.includes(mapped)) parts.push(mapped);
  }
  return parts.join("+");
}
