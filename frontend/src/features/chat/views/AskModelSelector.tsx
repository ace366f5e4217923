import { Check, ChevronDown } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "../../../i18n/useTranslation";
import { trackEvent } from "../../../lib/analytics";
import { asModelChoice, MODEL_CHOICES, offeredTextModel, resolveModel, textModelLabel, type ModelChoice, type ModelContext } from "../model/chatModels";
import { selectedModelFor, selectModel } from "../../../stores/selectedModels";
import { useSettingsStore } from "../../../stores/settingsStore";
import { cn } from "../../../components/ui/cn";

const changedEvent = (context: ModelContext) => (context === "text" ? "vorn:ask-model-changed" : "vorn:vision-model-changed");

/** The three model choices of a chat; the choice is kept per chat in the settings. */
export function AskModelSelector({ context, disabled = false }: { context: ModelContext; disabled?: boolean }) {
  const { t } = useTranslation();
  const choice = useSettingsStore((s) => asModelChoice(context === "text" ? s.askModelChoice : s.visionModelChoice));
  const setChoice = useSettingsStore((s) => (context === "text" ? s.setAskModelChoice : s.setVisionModelChoice));
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);

  // Vision always answers with one of its offered models.
  useEffect(() => {
    if (context !== "vision-response") return;
    const stored = selectedModelFor(context);
    const kept = offeredTextModel(stored);
    if (kept !== stored || window.__vornSelectedModels?.[context] !== kept) selectModel(context, kept);
  }, [context]);
  useEffect(() => {
    if (!open) return;
    const close = (e: MouseEvent) => root.current?.contains(e.target as Node) || setOpen(false);
    document.addEventListener("mousedown", close);
    return () => document.removeEventListener("mousedown", close);
  }, [open]);

  const detail = (c: (typeof MODEL_CHOICES)[number]) => c.detail ?? textModelLabel(selectedModelFor(context));
  const pick = (next: ModelChoice) => {
    setOpen(false);
    setChoice(next);
    const resolved = resolveModel(next, selectedModelFor(context));
    trackEvent("settings.model_changed", { context, provider: resolved.provider, model: next });
    window.dispatchEvent(new CustomEvent(changedEvent(context), { detail: { choice: next } }));
  };
  const current = MODEL_CHOICES.find((c) => c.choice === choice)!;
  const label = t("chat", "model_choice", "Model");

  return (
    <div ref={root} className="no-drag relative">
      <button type="button" data-testid="model-choice" aria-haspopup="listbox" aria-expanded={open} aria-label={label} title={label}
        disabled={disabled} onClick={() => setOpen((v) => !v)}
        className="flex items-center gap-1 rounded-full px-2 py-1 text-xs text-[var(--theme-text)] hover:bg-[var(--theme-bg-hover)] disabled:opacity-40">
        <span>{current.label}</span>
        <ChevronDown className="h-3 w-3" aria-hidden />
      </button>
      {open && (
        <ul role="listbox" aria-label={label}
          className="absolute bottom-full right-0 z-20 mb-1 min-w-44 rounded-xl border border-[var(--theme-border)] bg-[var(--theme-card)] p-1 shadow-lg backdrop-blur-xl">
          {MODEL_CHOICES.map((c) => (
            <li key={c.choice} role="option" aria-selected={c.choice === choice}>
              <button type="button" data-choice={c.choice} onClick={() => pick(c.choice)}
                className={cn("flex w-full items-center gap-2 rounded-lg px-2 py-1.5 text-left text-xs text-[var(--theme-text)] hover:bg-[var(--theme-bg-hover)]")}>
                <span className="font-medium">{c.label}</span>
                <span className="text-[var(--theme-text-muted)]">{detail(c)}</span>
                {c.choice === choice && <Check className="ml-auto h-3 w-3" aria-hidden />}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
