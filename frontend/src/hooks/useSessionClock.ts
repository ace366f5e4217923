import { useCallback, useEffect, useRef, useState } from "react";

export type SessionClock = { startedAt: number; durationSec: number };

const secondsSince = (at: number) => Math.max(0, Math.floor((Date.now() - at) / 1000));

/** When the running session started and how long it has run, ticking each second; kept after its end for the note. */
export function useSessionClock() {
  const [sessionStartedAt, setStartedAt] = useState<number | null>(null);
  const [elapsedSeconds, setElapsed] = useState(0);
  const clock = useRef<SessionClock | null>(null);
  const ended = useRef<SessionClock | null>(null);

  /** From now, or from `at` for a session that was already running when the page loaded. */
  const start = useCallback((at = Date.now()) => {
    clock.current = { startedAt: at, durationSec: 0 };
    ended.current = null;
    setStartedAt(at);
    setElapsed(secondsSince(at));
  }, []);

  const stop = useCallback(() => {
    if (clock.current) ended.current = { ...clock.current, durationSec: secondsSince(clock.current.startedAt) };
    clock.current = null;
    setStartedAt(null);
    setElapsed(0);
  }, []);

  /** The clock of the session that ended (or of the one still running), once: the note takes it. */
  const takeEnded = useCallback((): SessionClock | null => {
    const taken = ended.current ?? (clock.current ? { ...clock.current, durationSec: secondsSince(clock.current.startedAt) } : null);
    ended.current = null;
    return taken;
  }, []);

  useEffect(() => {
    if (sessionStartedAt === null) return;
    const tick = () => setElapsed(secondsSince(sessionStartedAt));
    tick();
    const timer = setInterval(tick, 1000);
    return () => clearInterval(timer);
  }, [sessionStartedAt]);

  return { sessionStartedAt, elapsedSeconds, start, stop, takeEnded };
}
