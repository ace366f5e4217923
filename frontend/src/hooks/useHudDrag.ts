import { useEffect } from "react";
import { hudDragApi } from "../bridge/api/dockApi";
import { logger } from "../lib/logger";

/** Drags the whole launcher bar from any press outside a "no-drag" control; one move per frame. */
export function useHudDrag(): void {
  useEffect(() => {
    let dragging = false;
    let frame = 0;
    let latest = { x: 0, y: 0 };
    const point = (e: MouseEvent) => ({ x: e.screenX * window.devicePixelRatio, y: e.screenY * window.devicePixelRatio });
    const onDown = (e: MouseEvent) => {
      const target = e.target instanceof Element ? e.target : null;
      if (e.button !== 0 || !target?.closest("[data-hud-drag]") || target.closest(".no-drag")) return;
      e.preventDefault();
      dragging = true;
      const p = point(e);
      hudDragApi.dragStart(p.x, p.y).catch((error: unknown) => logger.error("❌ Failed to start HUD drag:", { error }));
    };
    const onMove = (e: MouseEvent) => {
      if (!dragging) return;
      latest = point(e);
      if (frame) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        hudDragApi.dragMove(latest.x, latest.y).catch((error: unknown) => logger.error("❌ Failed to move HUD:", { error }));
      });
    };
    const onUp = () => {
      if (!dragging) return;
      dragging = false;
      if (frame) cancelAnimationFrame(frame);
      frame = 0;
      hudDragApi.dragEnd().catch((error: unknown) => logger.error("❌ Failed to end HUD drag:", { error }));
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
  }, []);
}
