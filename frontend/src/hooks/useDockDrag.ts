import { useState } from "react";
import { dockApi, type DockedWindow } from "../bridge/api/dockApi";
import { logger } from "../lib/logger";
import { usePointerDrag } from "./usePointerDrag";

/** Drags a dockable window by its "draggable-area", one move command per animation frame. */
export function useDockDrag(window_: DockedWindow | null): boolean {
  const [isDragging, setDragging] = useState(false);
  usePointerDrag({
    startsOn: (target) => target.closest(".draggable-area") !== null,
    onStart: (p) => {
      setDragging(true);
      dockApi.dragStart(window_!, p.x, p.y).catch((error: unknown) => logger.error("❌ Failed to start window dock drag:", { error }));
    },
    onMove: (p) => dockApi.dragMove(window_!, p.x, p.y).catch((error: unknown) => logger.error("❌ Failed to move docked window:", { error })),
    onEnd: () => {
      dockApi.dragEnd(window_!).catch((error: unknown) => logger.error("❌ Failed to end window dock drag:", { error }));
      setDragging(false);
    },
  }, window_ !== null);
  return isDragging;
}
