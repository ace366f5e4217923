import type { Ref } from "react";
import { BAR_TRANSFORMS } from "../../lib/listen/listenModel";

/** 128 bars; their shapes are fixed, only the shared intensity, a style property of the meter, moves them. */
export function LevelMeter({ meterRef }: { meterRef: Ref<HTMLDivElement> }) {
  return (
    <div ref={meterRef} data-testid="level-meter" className="flex h-6 min-w-0 flex-1 items-center gap-px overflow-hidden" aria-hidden>
      {BAR_TRANSFORMS.map((transform, u) => (
        <span key={u} className="h-full w-[2px] shrink-0 rounded-full bg-[var(--theme-success)] transition-transform duration-75" style={{ transform }} />
      ))}
    </div>
  );
}
