import { useEffect, useRef, useState } from "react";
import { SCRAMBLE_MS, scrambleFrame, scrambleThresholds } from "../../lib/tutorial/scramble";

/** `text`, scrambling into each new value over 0.6 s; the first value shows as it is. */
export function useScrambledText(text: string): string {
  const [shown, setShown] = useState(text);
  const first = useRef(true);
  useEffect(() => {
    if (first.current) {
      first.current = false;
      return;
    }
    const thresholds = scrambleThresholds(text);
    const start = performance.now();
    let frame = 0;
    const tick = (now: number) => {
      const elapsed = now - start;
      setShown(scrambleFrame(text, thresholds, elapsed));
      if (elapsed < SCRAMBLE_MS) frame = requestAnimationFrame(tick);
    };
    frame = requestAnimationFrame(tick);
    return () => {
      cancelAnimationFrame(frame);
      setShown(text);
    };
  }, [text]);
  return shown;
}
