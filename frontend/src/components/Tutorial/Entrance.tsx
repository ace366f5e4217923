import type { ReactNode } from "react";

/** One block of a step's entrance: it rises into place 0.15 s after the block before it. */
export function Entrance({ order, children, className }: { order: number; children: ReactNode; className?: string }) {
  return (
    <div className={`tutorial-enter relative ${className ?? ""}`} style={{ animationDelay: `${order * 0.15}s` }}>
      {children}
    </div>
  );
}
