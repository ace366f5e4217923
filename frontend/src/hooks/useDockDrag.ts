import { useEffect, useState } from "react";
import { dockApi, type DockedWindow } from "../bridge/api/dockApi";
import { logger } from "../lib/logger";

/** Drags a dockable window by its "draggable-area", one move command per animation frame. */
export function useDockDrag(window_: DockedWindow | null): boolean {
  const [isDragging, setDragging] = useState(false);

  useEffect(() => {
    if (!window_) return;
    let dragging = false;
    let frame = 0;
    let latest: { x: number; y: number } | null = null;
    const screenPoint = (e: MouseEvent) => ({ x: e.screenX * window.devicePixelRatio, y: e.screenY * window.devicePixelRatio });

    const onDown = (e: MouseEvent) => {
      const target = e.target instanceof Element ? e.target : null;
      if (e.button !== 0 || !target?.closest(".draggable-area") || target.closest(".no-drag")) return;
      e.preventDefault();
      dragging = true;
      setDragging(true);
      const p = screenPoint(e);
      dockApi.dragStart(window_, p.x, p.y).catch((error: unknown) => logger.error("❌ Failed to start window dock drag:", { error }));
    };
    const onMove = (e: MouseEvent) => {
      if (!dragging) return;
      latest = screenPoint(e);
      if (frame) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        const p = latest!;
        dockApi.dragMove(window_, p.x, p.y).catch((error: unknown) => logger.error("❌ Failed to move docked window:", { error }));
      });
    };
    const onUp = () => {
      if (!dragging) return;
      dragging = false;
      if (frame) cancelAnimationFrame(frame);
      frame = 0;
      dockApi.dragEnd(window_).catch((error: unknown) => logger.error("❌ Failed to end window dock drag:", { error }));
      setDragging(false);
    };
    document.addEventListener("mousedown", onDown);
    document.addEventListener("mousemove", onMove);
    document.addEventListener("mouseup", onUp);
    return () => {
      document.removeEventListener("mousedown", onDown);
      document.removeEventListener("mousemove", onMove);
      document.removeEventListener("mouseup", onUp);
      if (frame) cancelAnimationFrame(frame);
    };
  }, [window_]);

  return isDragging;
}
