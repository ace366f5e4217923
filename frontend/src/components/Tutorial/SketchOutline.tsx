import type { ReactNode } from "react";

// Seven hand-drawn closed curves over a 100 x 40 box; the fourth is drawn twice, the copy offset.
const CURVES = [
  "M6 20 C5 8 30 3 52 4 C76 4 96 8 95 20 C95 32 72 37 48 36 C24 36 6 31 6 20 Z",
  "M4 19 C6 7 28 4 50 5 C74 5 97 7 96 21 C95 33 70 36 49 35 C26 35 3 32 4 19 Z",
  "M7 22 C4 10 26 4 51 3 C77 3 94 10 96 19 C97 30 75 38 50 37 C25 37 9 33 7 22 Z",
  "M5 20 C5 9 29 5 50 5 C73 5 95 9 95 20 C95 31 73 35 50 35 C27 35 5 31 5 20 Z",
  "M6 18 C8 6 31 4 53 5 C78 6 97 10 94 22 C92 33 69 37 46 36 C23 35 4 30 6 18 Z",
  "M5 21 C3 9 27 3 49 4 C75 4 96 9 96 20 C96 32 74 36 51 36 C28 36 7 33 5 21 Z",
  "M7 20 C6 8 32 4 51 4 C71 4 95 7 95 19 C95 32 70 36 47 36 C25 36 8 32 7 20 Z",
] as const;
const DOUBLED = 3;

/** A step button inside its sketched outline, 16 px wider each side and 12 px taller. */
export function SketchOutline({ variant, children }: { variant: number; children: ReactNode }) {
  const path = CURVES[variant % CURVES.length];
  return (
    <span className="relative inline-flex">
      <svg aria-hidden viewBox="0 0 100 40" preserveAspectRatio="none" className="pointer-events-none absolute -inset-x-4 -inset-y-3 h-[calc(100%+24px)] w-[calc(100%+32px)] overflow-visible">
        <path d={path} fill="none" stroke="white" strokeWidth={2.5} strokeLinecap="round" strokeLinejoin="round" vectorEffect="non-scaling-stroke" />
        {variant % CURVES.length === DOUBLED && (
          <path d={path} transform="translate(2.5 2)" fill="none" stroke="white" strokeWidth={2.5} strokeLinecap="round" vectorEffect="non-scaling-stroke" opacity={0.8} />
        )}
      </svg>
      {children}
    </span>
  );
}

/** The white step button of the tour. */
export function StepButton({ label, variant, onPress, disabled = false }: { label: string; variant: number; onPress(): void; disabled?: boolean }) {
  return (
    <SketchOutline variant={variant}>
      <button
        type="button"
        data-testid="tutorial-next"
        disabled={disabled}
        onClick={onPress}
        className="tutorial-hand relative rounded-full px-8 py-2.5 text-xl font-bold text-white transition hover:scale-[1.03] disabled:opacity-70"
      >
        {label}
      </button>
    </SketchOutline>
  );
}
