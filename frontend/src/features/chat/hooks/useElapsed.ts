import { useEffect, useState } from "react";

/** True once `running` has held for `ms` without a break; false again as soon as it stops. */
export function useElapsed(running: boolean, ms: number): boolean {
  const [done, setDone] = useState(false);
  useEffect(() => {
    if (!running) return;
    const timer = setTimeout(() => setDone(true), ms);
    return () => {
      clearTimeout(timer);
      setDone(false);
    };
  }, [running, ms]);
  return running && done;
}
