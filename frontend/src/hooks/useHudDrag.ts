import { hudDragApi } from "../bridge/api/dockApi";
import { logger } from "../lib/logger";
import { usePointerDrag } from "./usePointerDrag";

/** Drags the whole launcher bar from any press on it outside a "no-drag" control; one move per frame. */
export function useHudDrag(): void {
  usePointerDrag({
    // Anywhere on the bar, the gaps between its cards too: a press that just misses the grip still drags.
    startsOn: (target) => target.closest('[data-view="HUB"]') !== null,
    onStart: (p) => hudDragApi.dragStart(p.x, p.y).catch((error: unknown) => logger.error("❌ Failed to start HUD drag:", { error })),
    onMove: (p) => hudDragApi.dragMove(p.x, p.y).catch((error: unknown) => logger.error("❌ Failed to move HUD:", { error })),
    onEnd: () => hudDragApi.dragEnd().catch((error: unknown) => logger.error("❌ Failed to end HUD drag:", { error })),
  });
}
