import { gsap } from "gsap";
import { useLayoutEffect, useRef } from "react";
import { cn } from "../../../components/ui/cn";

/** One button per suggestion; a new list animates in, button after button. */
export function SuggestionsBar({ suggestions, onPick, variant = "secondary", disabled = false }: {
  suggestions: readonly string[]; onPick: (text: string) => void; variant?: "secondary" | "subtle"; disabled?: boolean;
}) {
  const strip = useRef<HTMLDivElement>(null);
  const key = suggestions.join("\n");
  useLayoutEffect(() => {
    const buttons = strip.current?.querySelectorAll("button");
    if (!buttons?.length) return;
    const tween = gsap.fromTo(buttons, { opacity: 0, scale: 0.8, filter: "blur(20px)" },
      { opacity: 1, scale: 1, filter: "blur(0px)", duration: 0.7, ease: "power2.out", stagger: 0.12 });
    return () => void tween.kill();
  }, [key]);
  if (suggestions.length === 0) return null;
  return (
    <div ref={strip} data-testid="chat-suggestions" className="no-drag flex gap-2 overflow-x-auto px-3 pb-1">
      {suggestions.map((s) => (
        <button key={s} type="button" disabled={disabled} onClick={() => onPick(s)}
          className={cn("shrink-0 rounded-full px-3 py-1 text-xs text-[var(--theme-text)] disabled:opacity-40",
            variant === "secondary" ? "border border-[var(--theme-border)] bg-[var(--theme-muted)]" : "bg-transparent hover:bg-[var(--theme-bg-hover)]")}>
          {s}
        </button>
      ))}
    </div>
  );
}
