import type { ReactNode } from "react";
import { cn } from "../../../components/ui/cn";

export type Status = { text: string; tone: "ready" | "amber" | "green" };

const TONES = { ready: "bg-gray-400", amber: "bg-amber-400 animate-pulse", green: "bg-green-500 animate-pulse" };

/** The chat window's state in one line: a coloured dot and its text, with the controls it is given on the right (toasts keep below them). */
export function StatusLine({ status, children }: { status: Status; children?: ReactNode }) {
  return (
    <div data-toast-clear={children ? "" : undefined} className="flex items-center justify-between gap-2 px-3 py-1 text-xs text-[var(--theme-text-muted)]">
      <span data-testid="chat-status" className="flex items-center gap-1.5">
        <span aria-hidden className={cn("h-2 w-2 rounded-full", TONES[status.tone])} />
        {status.text}
      </span>
      {children}
    </div>
  );
}
