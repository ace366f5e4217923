import type { ReactNode } from "react";

type Props = { label: string; help?: string; children: ReactNode };

/** A setting's label and help at the start, its control at the end. */
export function SettingRow({ label, help, children }: Props) {
  return (
    <div className="flex items-center justify-between gap-4">
      <div className="min-w-0">
        <div className="text-sm text-[var(--theme-text)]">{label}</div>
        {help && <div className="text-xs text-[var(--theme-text-muted)]">{help}</div>}
      </div>
      <div className="flex shrink-0 items-center gap-2">{children}</div>
    </div>
  );
}
