import type { ReactNode } from "react";

type Props = { title: string; description?: string; children: ReactNode; testId?: string };

/** One titled card of a settings tab. */
export function SettingsSection({ title, description, children, testId }: Props) {
  return (
    <section data-testid={testId} className="rounded-2xl border border-[var(--theme-border)] bg-[var(--theme-card)] p-4">
      <h3 className="text-sm font-semibold text-[var(--theme-text)]">{title}</h3>
      {description && <p className="mt-0.5 text-xs text-[var(--theme-text-muted)]">{description}</p>}
      <div className="mt-3 flex flex-col gap-3">{children}</div>
    </section>
  );
}
