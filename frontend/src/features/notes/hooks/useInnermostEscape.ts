import { useEffect } from "react";

/**
 * Escape for the view as a whole. Whatever is open inside it (a popover, a dialog, the assistant) takes its
 * Escape first and prevents the default, so one press closes the innermost thing only.
 */
export function useInnermostEscape(handler: () => void): void {
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape" && !e.defaultPrevented) handler();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [handler]);
}
