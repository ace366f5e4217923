import { useEffect, useRef } from "react";
import { logger } from "../../lib/logger";

export const TYPE_TICK_MS = 16;

/** The clock of a scripted demonstration; every wait ends, and every timer goes, when the demo stops. */
export type DemoClock = {
  wait(ms: number): Promise<void>;
  /** Reveals `text` `perTick` characters every 16 ms, telling `onText` each time. */
  type(text: string, perTick: number, onText: (shown: string) => void): Promise<void>;
};

class Stopped extends Error {}

function demoClock(signal: AbortSignal): DemoClock {
  const wait = (ms: number) =>
    new Promise<void>((resolve, reject) => {
      if (signal.aborted) return reject(new Stopped());
      const timer = setTimeout(() => {
        signal.removeEventListener("abort", stop);
        resolve();
      }, ms);
      const stop = () => {
        clearTimeout(timer);
        reject(new Stopped());
      };
      signal.addEventListener("abort", stop, { once: true });
    });
  return {
    wait,
    async type(text, perTick, onText) {
      for (let shown = 0; shown < text.length; ) {
        await wait(TYPE_TICK_MS);
        shown = Math.min(text.length, shown + perTick);
        onText(text.slice(0, shown));
      }
    },
  };
}

/** Plays `cycle` over and over while the component is mounted and `enabled`; unmounting stops it at once. */
export function useDemoLoop(cycle: (clock: DemoClock) => Promise<void>, enabled = true): void {
  const latest = useRef(cycle);
  useEffect(() => {
    latest.current = cycle;
  });
  useEffect(() => {
    if (!enabled) return;
    const controller = new AbortController();
    const clock = demoClock(controller.signal);
    void (async () => {
      try {
        while (!controller.signal.aborted) await latest.current(clock);
      } catch (error) {
        if (!(error instanceof Stopped)) logger.error("[Tutorial] A demonstration stopped", { error });
      }
    })();
    return () => controller.abort();
  }, [enabled]);
}
