import type { ReactNode } from "react";
import { cn } from "../ui/cn";

type Props = {
  label: string; active: boolean; onClick: () => void; className?: string; dotColor?: string; disabled?: boolean;
  withBackground?: boolean; size?: number; children: ReactNode;
};

/** A round launcher button; the active look is an inset pill. */
export function HudButton({ label, active, onClick, className, dotColor, disabled = false, withBackground = false, size = 40, children }: Props) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      aria-pressed={active}
      disabled={disabled}
      data-hud-button=""
      onClick={onClick}
      className={cn("no-drag hud-button-circle group relative flex shrink-0 items-center justify-center rounded-full transition-colors disabled:opacity-40", className)}
      style={{
        width: size, height: size,
        background: !active && withBackground ? "var(--theme-card)" : "transparent",
        color: active ? "var(--button-pill-active-fg)" : "var(--theme-text)",
      }}
    >
      {active && <span aria-hidden className="absolute inset-1 rounded-2xl" style={{ background: "var(--button-pill-active-bg)" }} />}
      <span className="relative transition-transform duration-300 group-hover:-translate-y-[3px]">{children}</span>
      {active && dotColor && (
        <span data-testid="hud-live-dot" aria-hidden className="absolute end-1 top-1 h-2 w-2 animate-pulse rounded-full" style={{ background: dotColor }} />
      )}
    </button>
  );
}
