import { logger } from "../lib/logger";
import { currentWindowApi } from "./api/currentWindowApi";

type Size = { width: number; height: number };

const SETTLE_POLL_MS = 16;
const SETTLE_LIMIT_MS = 800;
let queue: Promise<void> = Promise.resolve();

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

async function logicalInnerSize(): Promise<{ size: Size; scale: number }> {
  const [physical, scale] = await Promise.all([currentWindowApi.innerSize(), currentWindowApi.scaleFactor()]);
  return { size: { width: physical.width / scale, height: physical.height / scale }, scale };
}

function setPhysicalSize(width: number, height: number, scale: number): Promise<unknown> {
  return currentWindowApi.setSize({ width: Math.round(width * scale), height: Math.round(height * scale) }, "physical");
}

async function resizeNow(width: number | undefined, height: number | undefined): Promise<void> {
  const { size, scale } = await logicalInnerSize();
  const target = { width: width ?? size.width, height: height ?? size.height };
  await setPhysicalSize(target.width, target.height, scale);
  const deadline = Date.now() + SETTLE_LIMIT_MS;
  for (;;) {
    const now = await logicalInnerSize();
    if (Math.abs(now.size.width - target.width) <= 1 && Math.abs(now.size.height - target.height) <= 1) return;
    if (Date.now() >= deadline) {
      logger.error("❌ Window resize did not settle in time");
      return;
    }
    await sleep(SETTLE_POLL_MS);
  }
}

/** Queued: one resize at a time, in call order; a failure is logged and the queue goes on. */
export function resizeWindow(width?: number, height?: number): Promise<void> {
  queue = queue.then(() =>
    resizeNow(width, height).catch((error: unknown) => logger.error("❌ Failed to resize window:", { error })),
  );
  return queue;
}

export const resizeHeight = (height: number) => resizeWindow(undefined, height);
export const resizeWidth = (width: number) => resizeWindow(width, undefined);

/** During a manual drag: no queue, no waiting. */
export async function liveResize(width: number, height: number): Promise<void> {
  try {
    const scale = await currentWindowApi.scaleFactor();
    await setPhysicalSize(width, height, scale);
  } catch (error) {
    logger.error("❌ Failed to live-resize window:", { error });
  }
}

export async function currentLogicalSize(): Promise<Size> {
  return (await logicalInnerSize()).size;
}
