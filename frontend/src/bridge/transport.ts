/** What the page needs from the native side: one call by name with named arguments. */
export type CommandArgs = Record<string, unknown>;

export interface Transport {
  /** Resolves with the command's JSON result; rejects with the failure text as a plain string. */
  invoke<T>(cmd: string, args: CommandArgs): Promise<T>;
}

/** One event as the native side hands it to `window.__vornDispatch`. */
export type EventEnvelope = { event: string; payload?: unknown; target: string | null };

export const EVENT_DOM_NAME = "vorn:event";

/**
 * Events the native side delivers only into the page of the window they are addressed to (a chat
 * stream's pieces); every other event addressed to one window reaches every page.
 */
export const ONE_WINDOW_EVENTS: ReadonlySet<string> = new Set(["text-chat-chunk", "text-chat-end"]);

declare global {
  interface Window {
    __vornDispatch?: (envelope: EventEnvelope) => void;
    __vornWindowLabel?: string;
    /** Set by boot.js in "main", whose page shows its window itself once it has set the window's frame. */
    __vornFramesItself?: boolean;
    webkit?: { messageHandlers?: { vorn?: { postMessage(text: string): Promise<unknown> } } };
  }
}

/** Re-dispatches an envelope as a DOM event; the native init script defines the same function in the app. */
export function installDispatcher(target: Window = window): void {
  if (typeof target.__vornDispatch === "function") return;
  target.__vornDispatch = (envelope) => {
    target.dispatchEvent(new CustomEvent(EVENT_DOM_NAME, { detail: envelope }));
  };
}

