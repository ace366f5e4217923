import { appApi } from "./api/appApi";
import { currentWindowApi } from "./api/currentWindowApi";
import { windowApi } from "./api/windowApi";

export type AnimateOptions = {
  durationMs?: number; target?: { x: number; y: number }; leftRatio?: number; topRatio?: number; fps?: number;
  ease?: (p: number) => number;
};

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
let platform: Promise<string> | null = null;

async function logicalFrame() {
  const [scale, size, position] = await Promise.all([currentWindowApi.scaleFactor(), currentWindowApi.outerSize(), currentWindowApi.outerPosition()]);
  return { w: size.width / scale, h: size.height / scale, x: position.x / scale, y: position.y / scale };
}

/**
 * Grows or shrinks the page's own window to (width, height), moving its edges so that it ends at the
 * target position. On macOS each frame is one atomic native call; elsewhere position and size are set per
 * step and each step waits until the window manager has applied it. Throws the first failure.
 */
export async function animateWindowResize(width: number, height: number, o: AnimateOptions = {}): Promise<void> {
  const duration = o.durationMs ?? 600;
  const fps = o.fps ?? 30;
  const ease = o.ease ?? ((p: number) => 1 - (1 - p) ** 4);
  const start = await logicalFrame();
  const dw = width - start.w;
  const dh = height - start.h;
  if (Math.abs(dw) < 0.5 && Math.abs(dh) < 0.5) return;
  const left = o.target && Math.abs(dw) > 0.01 ? (start.x - o.target.x) / dw : (o.leftRatio ?? 0.5);
  const top = o.target && Math.abs(dh) > 0.01 ? (start.y - o.target.y) / dh : (o.topRatio ?? 0.5);
  const frameAt = (e: number) => ({ width: start.w + dw * e, height: start.h + dh * e, x: start.x - dw * left * e, y: start.y - dh * top * e });

  platform ??= appApi.getPlatform().catch(() => "unknown");
  if ((await platform) === "macos") {
    const began = performance.now();
    let prev = { x: start.x, y: start.y, height: start.h };
    for (;;) {
      await new Promise((resolve) => requestAnimationFrame(resolve));
      const p = Math.min(1, (performance.now() - began) / duration);
      const f = frameAt(p === 1 ? 1 : ease(p));
      await windowApi.setWindowFrameAtomic({ fromX: prev.x, fromY: prev.y, fromHeight: prev.height, ...f });
      prev = { x: f.x, y: f.y, height: f.height };
      if (p === 1) return;
    }
  }
  const steps = Math.max(1, Math.round((duration / 1000) * fps));
  const interval = 1000 / fps;
  for (let k = 1; k <= steps; k++) {
    const began = performance.now();
    const f = frameAt(k === steps ? 1 : ease(k / steps));
    await currentWindowApi.setPosition({ x: f.x, y: f.y }, "logical");
    await currentWindowApi.setSize({ width: f.width, height: f.height }, "logical");
    const deadline = began + 100;
    for (;;) {
      const now = await logicalFrame();
      const settled = [now.w - f.width, now.h - f.height, now.x - f.x, now.y - f.y].every((d) => Math.abs(d) <= 1);
      if (settled || performance.now() >= deadline) break;
      await sleep(8);
    }
    await sleep(Math.max(0, interval - (performance.now() - began)));
  }
}
