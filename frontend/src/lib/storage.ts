/** The one owner of web storage: every key the pages use, and reads and writes that never throw. */
export const STORAGE_KEYS = {
  settings: "vorn-app-settings",
  theme: "vorn-theme-storage",
  bootTheme: "theme",
  tags: "vorn-tags",
  micGrantedOnce: "vorn:micPermissionGrantedOnce",
  visionLastResponse: "vision-last-response",
  visionAnalyzeMode: "vorn_vision_analyze_mode",
  listenAudioSourceOverride: "vorn.listen.debug.audioSourceOverride",
  notesViewMode: "vorn.notes.viewMode.v2",
  notesViewModeLegacy: "vorn.notes.viewMode",
  panelLastTab: "panel-last-tab",
  notesOpenNote: "vorn.notes.openNote",
  waylandNoticeSeen: "vorn.waylandNoticeSeen",
} as const;

/** A note's edits that could not be saved yet, kept until a save succeeds. */
export const noteDraftKey = (noteId: string) => `vorn-note-draft:${noteId}` as const;

export type StorageKey = (typeof STORAGE_KEYS)[keyof typeof STORAGE_KEYS] | ReturnType<typeof noteDraftKey>;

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

/** Session storage (this window's page, kept across its reloads): reads and writes that never throw. */
export const sessionStore = {
  get(key: string): string | null {
    try {
      return window.sessionStorage.getItem(key);
    } catch {
      return null;
    }
  },
  set(key: string, value: string): void {
    try {
      window.sessionStorage.setItem(key, value);
    } catch {
      // storage unavailable: the in-page marks still guard this page
    }
  },
  has(key: string): boolean {
    return sessionStore.get(key) !== null;
  },
};
