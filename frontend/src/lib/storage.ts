/** The one owner of web storage: every key the pages use, and reads and writes that never throw. */
export const STORAGE_KEYS = {
  settings: "vorn-app-settings",
  theme: "vorn-theme-storage",
  bootTheme: "theme",
  tags: "vorn-tags",
  micGrantedOnce: "vorn:micPermissionGrantedOnce",
  visionLastResponse: "vision-last-response",
  listenAudioSourceOverride: "vorn.listen.debug.audioSourceOverride",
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

/** The storage the persisted stores write through; writes that storage refuses are dropped, never thrown. */
export const storeStorage = {
  getItem: (key: string) => readItem(key as StorageKey),
  setItem: (key: string, value: string) => void writeItem(key as StorageKey, value),
  removeItem: (key: string) => removeItem(key as StorageKey),
};

export function removeItem(key: StorageKey): void {
  try {
    window.localStorage.removeItem(key);
  } catch {
    // storage unavailable: nothing to remove
  }
}
