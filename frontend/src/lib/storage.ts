/** The one owner of web storage: every key the pages use, and reads and writes that never throw. */
export const STORAGE_KEYS = {
  settings: "vorn-app-settings",
  theme: "vorn-theme-storage",
  bootTheme: "theme",
  tags: "vorn-tags",
  micGrantedOnce: "vorn:micPermissionGrantedOnce",
  visionLastResponse: "vision-last-response",
} as const;

export type StorageKey = (typeof STORAGE_KEYS)[keyof typeof STORAGE_KEYS];

export function readItem(key: StorageKey): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

/** Returns the failure text when storage refused the write (full, or unavailable). */
export function writeItem(key: StorageKey, value: string): string | null {
  try {
    window.localStorage.setItem(key, value);
    return null;
  } catch (error) {
    return error instanceof Error ? error.message : String(error);
  }
}

export function removeItem(key: StorageKey): void {
  try {
    window.localStorage.removeItem(key);
  } catch {
    // storage unavailable: nothing to remove
  }
}
