import { BAR_SHAPES, barScale } from "../../lib/listen/listenModel";

/** 128 bars; their shapes are fixed, only the shared intensity moves them. */
export function LevelMeter({ intensity }: { intensity: number }) {
  return (
    <div data-testid="level-meter" className="flex h-6 min-w-0 flex-1 items-center gap-px overflow-hidden" aria-hidden>
      {BAR_SHAPES.map((shape, u) => (
        <span
          key={u}
          className="h-full w-[2px] shrink-0 rounded-full bg-[var(--theme-success)] transition-transform duration-75"
          style={{ transform: `scaleY(${barScale(shape, intensity)})` }}
        />
      ))}
    </div>
  );
}
