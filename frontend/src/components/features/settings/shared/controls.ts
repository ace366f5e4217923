/** The look of the panel's buttons and fields. */
export const BUTTON =
  "no-drag inline-flex items-center justify-center gap-1.5 rounded-full border border-[color-mix(in_srgb,var(--theme-text)_30%,transparent)] px-3 py-1.5 text-xs font-medium text-[var(--theme-text)] transition-colors hover:bg-[var(--theme-bg-hover)] disabled:cursor-not-allowed disabled:opacity-50";
export const PRIMARY_BUTTON =
  "no-drag inline-flex items-center justify-center gap-1.5 rounded-full bg-[var(--button-pill-active-bg)] px-3 py-1.5 text-xs font-semibold text-[var(--button-pill-active-fg)] transition-opacity hover:opacity-90 disabled:cursor-not-allowed disabled:opacity-50";
export const DANGER_BUTTON =
  "no-drag inline-flex items-center justify-center gap-1.5 rounded-full bg-red-600 px-3 py-1.5 text-xs font-semibold text-white transition-colors hover:bg-red-500 disabled:cursor-not-allowed disabled:opacity-50";
export const FIELD =
  "no-drag rounded-lg border border-[var(--theme-border)] bg-[var(--theme-background-solid)] px-2 py-1.5 text-sm text-[var(--theme-text)] outline-none focus:border-[var(--theme-text-muted)]";
