import { useEffect, useRef } from "react";
import type { Unlisten } from "../bridge/bridge";
import { logFailure } from "../lib/failure";

/**
 * Registers a bridge listener for the component's life. When the component is gone before registration
 * resolves, the unlisten function runs as soon as it arrives.
 */
export function useBridgeListener<T>(
  subscribe: (handler: (payload: T) => void) => Promise<Unlisten>,
  handler: (payload: T) => void,
  deps: readonly unknown[] = [],
): void {
  const latest = useRef(handler);
  useEffect(() => {
    latest.current = handler;
  });
  useEffect(() => {
    let gone = false;
    let off: Unlisten | undefined;
    subscribe((payload) => {
      if (!gone) latest.current(payload);
    }).then(
      (unlisten) => (gone ? unlisten() : (off = unlisten)),
      // The view goes on without this event, as the registration failure says in the log.
      logFailure("Failed to listen for a bridge event"),
    );
    return () => {
      gone = true;
      off?.();
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, deps);
}
