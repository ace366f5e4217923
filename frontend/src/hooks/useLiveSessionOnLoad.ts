import { useEffect, useRef } from "react";
import { realtimeApi, type LiveSession } from "../bridge/api/realtimeApi";
import { logger } from "../lib/logger";

/**
 * A page loaded while a Listen session runs (its window was loaded again after the web process ended, or
 * the page reloaded itself) takes the session up where the native side has it: `apply` runs once with it, or
 * with null when none runs. Every session event the page heard before holds no more than what it is told here.
 */
export function useLiveSessionOnLoad(apply: (session: LiveSession | null) => void) {
  const latest = useRef(apply);
  useEffect(() => {
    latest.current = apply;
  });
  useEffect(() => {
    let gone = false;
    realtimeApi.getLiveSession().then(
      (session) => {
        if (!gone) latest.current(session);
      },
      (error: unknown) => logger.error("❌ Failed to read the running Listen session:", { error }),
    );
    return () => {
      gone = true;
    };
  }, []);
}
