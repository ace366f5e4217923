import { useEffect, useRef } from "react";

type Options = { isRealtime?: boolean; initialDelayMs?: number; throttleMs?: number };

/** Calls `triggerResize` after mounting and on every change of `deps`; throttled for streamed content. */
export function useAutoResize(triggerResize: () => void, deps: readonly unknown[], options: Options = {}): void {
  const { isRealtime = false, initialDelayMs = 300, throttleMs = 100 } = options;
  const latest = useRef(triggerResize);
  useEffect(() => {
    latest.current = triggerResize;
  });
  const lastCall = useRef(0);
  const deferred = useRef<ReturnType<typeof setTimeout> | null>(null);
  const mounted = useRef(false);

  useEffect(() => {
    const timer = setTimeout(() => latest.current(), initialDelayMs);
    return () => {
      clearTimeout(timer);
      if (deferred.current) clearTimeout(deferred.current);
    };
  }, [initialDelayMs]);

  useEffect(() => {
    if (!mounted.current) {
      mounted.current = true;
      return;
    }
    if (!isRealtime) return latest.current();
    const wait = lastCall.current + throttleMs - Date.now();
    if (wait <= 0) {
      lastCall.current = Date.now();
      return latest.current();
    }
    if (deferred.current) clearTimeout(deferred.current);
    deferred.current = setTimeout(() => {
      deferred.current = null;
      lastCall.current = Date.now();
      latest.current();
    }, wait);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, deps);
}
