/**
 * Hands `deliver` at most one value per animation frame, the newest pushed. With `leading`, a push after a
 * quiet frame is delivered at once and only the pushes that follow it wait for the next frame.
 */
export function coalescePerFrame<T>(deliver: (value: T) => void, { leading = false } = {}) {
  let frame = 0;
  let pending: { value: T } | null = null;
  const onFrame = () => {
    frame = 0;
    if (!pending) return;
    const { value } = pending;
    pending = null;
    if (leading) frame = requestAnimationFrame(onFrame);
    deliver(value);
  };
  return {
    push(value: T) {
      if (frame) {
        pending = { value };
        return;
      }
      if (leading) {
        frame = requestAnimationFrame(onFrame);
        deliver(value);
      } else {
        pending = { value };
        frame = requestAnimationFrame(onFrame);
      }
    },
    /** Stops waiting; answers the value that was still waiting, if any. */
    cancel(): T | null {
      if (frame) cancelAnimationFrame(frame);
      frame = 0;
      const left = pending ? pending.value : null;
      pending = null;
      return left;
    },
  };
}
