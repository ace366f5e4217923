import { useEffect, useRef, useState, type ReactNode } from "react";
import { cn } from "../ui/cn";

type Props = {
  label: ReactNode;
  title?: string;
  testId?: string;
  highlighted?: boolean;
  align?: "left" | "right";
  buttonClassName?: string;
  children: (close: () => void) => ReactNode;
};

/** A button with a panel under it; a press outside or Escape closes it. */
export function Popover({ label, title, testId, highlighted, align = "right", buttonClassName, children }: Props) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    const onDown = (e: MouseEvent) => !root.current?.contains(e.target as Node) && setOpen(false);
    // The Escape closes this popover only: the view around it sees it handled.
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      setOpen(false);
    };
    document.addEventListener("mousedown", onDown);
    document.addEventListener("keydown", onKey);
    return () => {
      document.removeEventListener("mousedown", onDown);
      document.removeEventListener("keydown", onKey);
    };
  }, [open]);
  return (
    <div ref={root} className="relative">
      {/* No tooltip while open: it would cover the panel it opened. */}
      <button type="button" title={open ? undefined : title} aria-label={title} aria-expanded={open} data-testid={testId} onClick={() => setOpen(!open)}
        className={cn("no-drag flex items-center gap-1 rounded-full px-2.5 py-1 text-xs text-[var(--theme-text)] hover:bg-[var(--theme-bg-hover)]",
          highlighted && "bg-[var(--button-pill-active-bg)] text-[var(--button-pill-active-fg)]", buttonClassName)}>
        {label}
      </button>
      {open && (
        <div role="menu" className={cn("absolute top-full z-40 mt-1 min-w-44 rounded-xl border border-[var(--theme-border)] bg-[var(--theme-background)] p-1 text-xs text-[var(--theme-text)] shadow-xl",
          align === "right" ? "right-0" : "left-0")}>
          {children(() => setOpen(false))}
        </div>
      )}
    </div>
  );
}

export function MenuItem({ children, active, onClick, testId }: { children: ReactNode; active?: boolean; onClick: () => void; testId?: string }) {
  return (
    <button type="button" role="menuitem" data-testid={testId} onClick={onClick}
      className={cn("flex w-full items-center gap-2 rounded-lg px-2 py-1.5 text-left hover:bg-[var(--theme-bg-hover)]", active && "font-semibold text-[var(--theme-primary)]")}>
      {children}
    </button>
  );
}
