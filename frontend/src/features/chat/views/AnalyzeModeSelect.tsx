import { useTranslation } from "../../../i18n/useTranslation";
import { cn } from "../../../components/ui/cn";

export type AnalyzeMode = "auto" | "on-question";

export const asAnalyzeMode = (value: unknown): AnalyzeMode => (value === "auto" ? "auto" : "on-question");

/** When Vision captures the screen: on opening, or when a question is asked. */
export function AnalyzeModeSelect({ mode, onChange, disabled }: { mode: AnalyzeMode; onChange: (m: AnalyzeMode) => void; disabled: boolean }) {
  const { t } = useTranslation();
  const options: { value: AnalyzeMode; label: string; tip: string }[] = [
    { value: "auto", label: t("context", "vision_mode_auto", "Auto"), tip: t("context", "vision_mode_auto_tooltip", "Automatic screen analysis when opening Vision") },
    { value: "on-question", label: t("context", "vision_mode_on_question", "On question"),
      tip: t("context", "vision_mode_on_question_tooltip", "Capture screen only when you ask a question") },
  ];
  return (
    <div role="radiogroup" data-testid="analyze-mode" className="no-drag flex rounded-full bg-[var(--theme-muted)] p-0.5 text-xs">
      {options.map((o) => (
        <button key={o.value} type="button" role="radio" aria-checked={mode === o.value} title={o.tip} disabled={disabled}
          data-mode={o.value} onClick={() => onChange(o.value)}
          className={cn("rounded-full px-2 py-0.5 disabled:opacity-40",
            mode === o.value ? "bg-[var(--button-pill-active-bg)] text-[var(--button-pill-active-fg)]" : "text-[var(--theme-text-muted)]")}>
          {o.label}
        </button>
      ))}
    </div>
  );
}
