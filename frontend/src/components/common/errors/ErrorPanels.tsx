const reload = () => window.location.reload();

export function PageErrorPanel() {
  return (
    <div role="alert" data-testid="page-error" className="flex h-full flex-col items-center justify-center gap-3 p-6 text-center text-[var(--theme-text)]">
      <h1 className="text-lg font-semibold">Something went wrong</h1>
      <p className="text-sm opacity-80">This window ran into an unexpected error. Reloading usually fixes it.</p>
      <button type="button" className="rounded-md bg-[var(--theme-primary)] px-3 py-1.5 text-sm text-white" onClick={reload}>
        Reload
      </button>
    </div>
  );
}

export function ViewErrorPanel({ error }: { error: Error }) {
  return (
    <div role="alert" data-testid="view-error" className="flex h-full flex-col items-center justify-center gap-3 rounded-xl bg-[var(--theme-card)] p-6 text-center text-[var(--theme-text)]">
      <div className="text-4xl" aria-hidden>💀</div>
      <h1 className="text-lg font-semibold">Oops! Quelque chose s'est mal passé</h1>
      <p className="text-sm opacity-80">Une erreur inattendue s'est produite. L'application a été redémarrée automatiquement.</p>
      <div className="flex gap-2">
        <button type="button" className="rounded-md bg-[var(--theme-primary)] px-3 py-1.5 text-sm text-white" onClick={reload}>
          Recharger l'application
        </button>
        <button type="button" className="rounded-md border border-[var(--theme-border)] px-3 py-1.5 text-sm" onClick={reload}>
          Redémarrer complètement
        </button>
      </div>
      <details className="max-w-full text-start text-xs">
        <summary>Détails techniques</summary>
        <pre className="whitespace-pre-wrap break-words">{`${error.message}\n\n${error.stack ?? ""}`}</pre>
      </details>
    </div>
  );
}
