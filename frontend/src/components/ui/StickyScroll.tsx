import type { ReactNode } from "react";
import { useStickToBottom } from "use-stick-to-bottom";
import { cn } from "./cn";

/**
 * A scrolling list that keeps its newest entry in view while it grows, until the user scrolls up to read;
 * scrolling back to the bottom makes it follow again.
 */
export function StickyScroll({ className, contentClassName, children, testId }: {
  className?: string; contentClassName?: string; children: ReactNode; testId?: string;
}) {
  const { scrollRef, contentRef } = useStickToBottom({ initial: "instant", resize: "smooth" });
  return (
    <div ref={scrollRef} data-testid={testId} className={cn("min-h-0 overflow-y-auto", className)}>
      <div ref={contentRef} className={contentClassName}>{children}</div>
    </div>
  );
}
