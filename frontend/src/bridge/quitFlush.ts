declare global {
  interface Window {
    /** Called by the native side before the app quits; the quit waits (bounded) for its promise. */
    __vornFlushSaves?: () => Promise<null>;
  }
}

/** Lets the native side ask this page, before the app quits, to store what it still owes. */
export function answerQuitFlush(flush: () => Promise<void>): void {
  window.__vornFlushSaves = async () => {
    await flush();
    return null;
  };
}
