import { STORAGE_KEYS, readItem, writeItem } from "../storage";

/** What the permission checklist knows, read from the native answers whatever their shape. */
export type SessionType = "x11" | "wayland" | "unknown";

export type Permissions = {
  screen: string;
  accessibility: string;
  microphone: string;
  platform: string;
  /** Linux only: on Wayland the app runs through XWayland, where shortcuts and screen grabs are limited. */
  sessionType: SessionType;
};

const word = (v: unknown, fallback: string) => (typeof v === "string" && v ? v : fallback);

export function readPermissions(status: unknown, microphone: unknown): Permissions {
  const r = status && typeof status === "object" ? (status as Record<string, unknown>) : {};
  const session = r.sessionType;
  return {
    screen: word(r.screen, "unknown"),
    accessibility: word(r.accessibility, "unknown"),
    microphone: word(microphone, "not-determined"),
    platform: word(r.platform, "unknown"),
    sessionType: session === "x11" || session === "wayland" ? session : "unknown",
  };
}

/** On macOS every gate must be open; elsewhere only the microphone is a real permission. */
export function canContinue(p: Permissions): boolean {
  if (p.platform !== "darwin") return p.microphone === "granted";
  return p.screen === "granted" && p.microphone === "granted" && p.accessibility === "granted";
}

/**
 * On Linux nothing the user could grant stands behind a missing microphone (no input source, or no sound
 * server): the step says so and lets them go on; Listen then says why it cannot start.
 */
export const canGoOnWithout = (p: Permissions): boolean => p.platform === "linux" && p.microphone !== "granted";

/** Every user of a Wayland session is told once what it takes away, whatever their microphone. */
export const sessionNoticeSeen = (): boolean => readItem(STORAGE_KEYS.waylandNoticeSeen) === "true";
export const needsSessionNotice = (p: Permissions | null): boolean => p?.sessionType === "wayland" && !sessionNoticeSeen();
export function markSessionNoticeSeen(): void {
  writeItem(STORAGE_KEYS.waylandNoticeSeen, "true");
}
