import { useCallback, useRef } from "react";
import { currentLogicalSize, resizeHeight } from "../../../bridge/windowSize";
import { logger } from "../../../lib/logger";
import { useAutoResize } from "../../../hooks/useAutoResize";

export type FitParts = {
  titlebar: HTMLElement | null;
  inputSection: HTMLElement | null;
  scrollArea: HTMLElement | null;
};

const MIN_HEIGHT = 400;
const MAX_HEIGHT = 480;

/** The window height that shows the chat's content, within 400..480. */
export function fitTarget(parts: FitParts): number {
  const title = parts.titlebar?.offsetHeight ?? 32;
  const input = parts.inputSection?.offsetHeight ?? 120;
  const log = parts.scrollArea?.scrollHeight ?? 120;
  return Math.min(MAX_HEIGHT, Math.max(MIN_HEIGHT, title + input + log + 24 + 16));
}

type Rule = "ask" | "vision";
const ASK_STEP = 10;
const VISION_MEAN_STEP = 15;
const VISION_JUMP = 40;

/**
 * Fits the window's height to the chat while the user has not resized it by hand. Ask follows each change
 * of more than 10 px; Vision smooths over its last three targets so a streaming analysis does not jitter.
 */
export function useChatWindowFit(rule: Rule, read: () => FitParts, deps: readonly unknown[], realtime: boolean) {
  const manual = useRef(false);
  const recent = useRef<number[]>([]);
  const applied = useRef<number | null>(null);

  const fit = useCallback(async () => {
    if (manual.current) return;
    const target = fitTarget(read());
    try {
      if (rule === "ask") {
        const { height } = await currentLogicalSize();
        if (Math.abs(height - target) > ASK_STEP) await resizeHeight(target);
        return;
      }
      recent.current = [...recent.current, target].slice(-3);
      const mean = Math.round(recent.current.reduce((a, b) => a + b, 0) / recent.current.length);
      const last = applied.current ?? (await currentLogicalSize()).height;
      if (Math.abs(mean - last) > VISION_MEAN_STEP || Math.abs(target - last) > VISION_JUMP) {
        applied.current = target;
        await resizeHeight(target);
      }
    } catch (error) {
      logger.error("❌ Chat window fit failed:", { error });
    }
  }, [read, rule]);

  useAutoResize(() => void fit(), deps, { isRealtime: realtime, throttleMs: rule === "ask" ? 150 : 100, initialDelayMs: 300 });
  return { onManualResize: () => void (manual.current = true) };
}
