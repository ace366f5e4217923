import { memo, useEffect, useRef, type MouseEvent as ReactMouseEvent } from "react";
import { currentLogicalSize, liveResize } from "../../bridge/windowSize";
import { useTranslation } from "../../i18n/useTranslation";
import { coalescePerFrame } from "../../lib/frameCoalescer";
import { logger } from "../../lib/logger";

type Props = {
  minWidth?: number;
  maxWidth?: number;
  minHeight?: number;
  maxHeight?: number;
  onResizeStart?: () => void;
};

const clamp = (v: number, lo = 0, hi = Number.POSITIVE_INFINITY) => Math.max(lo, Math.min(hi, v));

/** Bottom-end corner that resizes the window by hand, one resize per animation frame. */
export const ResizeHandle = memo(function ResizeHandle({ minWidth, maxWidth, minHeight, maxHeight, onResizeStart }: Props) {
  const { tc } = useTranslation();
  const stop = useRef<(() => void) | null>(null);
  useEffect(() => () => stop.current?.(), []);

  const onMouseDown = async (e: ReactMouseEvent) => {
    if (e.button !== 0) return;
    e.preventDefault();
    const origin = { x: e.screenX, y: e.screenY };
    let start: { width: number; height: number };
    try {
      start = await currentLogicalSize();
    } catch (error) {
      logger.error("❌ Failed to start manual resize:", { error });
      return;
    }
    onResizeStart?.();
    const resizes = coalescePerFrame<{ x: number; y: number }>((p) => void liveResize(
      clamp(start.width + p.x - origin.x, minWidth, maxWidth),
      clamp(start.height + p.y - origin.y, minHeight, maxHeight),
    ));
    const onMove = (m: MouseEvent) => resizes.push({ x: m.screenX, y: m.screenY });
    const onUp = () => stop.current?.();
    stop.current = () => {
      resizes.cancel();
      document.removeEventListener("mousemove", onMove);
      document.removeEventListener("mouseup", onUp);
      stop.current = null;
    };
    document.addEventListener("mousemove", onMove);
    document.addEventListener("mouseup", onUp);
  };

  return (
    <div
      title={tc("resize", "Resize")}
      data-testid="resize-handle"
      className="no-drag absolute bottom-0 end-0 h-10 w-10 cursor-nwse-resize"
      onMouseDown={onMouseDown}
    />
  );
});
