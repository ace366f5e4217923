import type { CSSProperties, ReactNode } from "react";
import { cn } from "../../ui/cn";

/** The glass frame every mock window of the tour is drawn in. */
export function MockWindow({ title, children, className, style }: { title?: ReactNode; children: ReactNode; className?: string; style?: CSSProperties }) {
  return (
    <div className={cn("flex flex-col overflow-hidden rounded-2xl border border-white/10 bg-[#0c0818]/90 text-white shadow-2xl backdrop-blur", className)} style={style}>
      {title !== undefined && (
        <div className="flex items-center justify-between border-b border-white/10 px-4 py-2.5 text-sm font-semibold">{title}</div>
      )}
      {children}
    </div>
  );
}

/** The blinking block cursor of typed text. */
export const Cursor = () => <span aria-hidden className="ms-0.5 inline-block h-4 w-2 translate-y-0.5 bg-white/80" style={{ animation: "tutorial-blink 1s step-end infinite" }} />;

/** The spinning ring of the brand, as the views show while they work. */
export const LogoSpinner = ({ size = 18 }: { size?: number }) => (
  <span aria-hidden className="inline-block animate-spin rounded-full border-2 border-white/25 border-t-white" style={{ width: size, height: size }} />
);

/** A small rounded label of a mock footer. */
export const Chip = ({ children, className }: { children: ReactNode; className?: string }) => (
  <span className={cn("rounded-full border border-white/15 px-2 py-0.5 text-[11px] text-white/75", className)}>{children}</span>
);
