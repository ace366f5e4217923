/** Stands in for a window's view until that view is built; shows which view the route chose. */
export function ViewPlaceholder({ view }: { view: string }) {
  return (
    <div data-testid="view" data-view={view} className="flex h-full items-center justify-center text-sm text-[var(--theme-text-muted)]">
      {view}
    </div>
  );
}
