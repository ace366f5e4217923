import { useEffect, useRef } from "react";
import { coalescePerFrame } from "../lib/frameCoalescer";

export type ScreenPoint = { x: number; y: number };
type DragHandlers = {
  /** Whether a left-button press on this element starts a drag. */
  startsOn: (target: Element) => boolean;
  onStart: (p: ScreenPoint) => void;
  /** At most once per animation frame, with the newest pointer position. */
  onMove: (p: ScreenPoint) => void;
  onEnd: () => void;
};

const screenPoint = (e: MouseEvent): ScreenPoint => ({ x: e.screenX * window.devicePixelRatio, y: e.screenY * window.devicePixelRatio });

/** A drag of the whole window by the pointer, in physical screen pixels; `enabled` false registers nothing. */
export function usePointerDrag(handlers: DragHandlers, enabled = true): void {
  const latest = useRef(handlers);
  useEffect(() => {
    latest.current = handlers;
  });
  useEffect(() => {
    if (!enabled) return;
    let dragging = false;
    const moves = coalescePerFrame<ScreenPoint>((p) => latest.current.onMove(p));
    const onDown = (e: MouseEvent) => {
      const target = e.target instanceof Element ? e.target : null;
      if (e.button !== 0 || !target || target.closest(".no-drag") || !latest.current.startsOn(target)) return;
      e.preventDefault();
      dragging = true;
      latest.current.onStart(screenPoint(e));
    };
    const onMove = (e: MouseEvent) => dragging && moves.push(screenPoint(e));
    // A move's screen position may be off while the window moves under the pointer; the release's never
    // is: the window goes there last, so the drag ends exactly where the pointer let go.
    const onUp = (e: MouseEvent) => {
      if (!dragging) return;
      dragging = false;
      moves.cancel();
      latest.current.onMove(screenPoint(e));
      latest.current.onEnd();
    };
    document.addEventListener("mousedown", onDown);
    document.addEventListener("mousemove", onMove);
    document.addEventListener("mouseup", onUp);
    return () => {
      document.removeEventListener("mousedown", onDown);
      document.removeEventListener("mousemove", onMove);
      document.removeEventListener("mouseup", onUp);
      moves.cancel();
    };
  }, [enabled]);
}
