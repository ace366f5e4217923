import type { ReactNode } from "react";

export function EmptyState({ icon, title, description }: { icon: ReactNode; title: string; description?: string }) {
  return (
    <div data-testid="empty-state" className="flex flex-col items-center justify-center gap-2 p-6 text-center text-[var(--theme-text-muted)]">
      {icon}
      <p className="text-sm font-medium text-[var(--theme-text)]">{title}</p>
      {description && <p className="text-xs">{description}</p>}
    </div>
  );
}
