import { Eraser, RotateCcw, X } from "lucide-react";
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { useTranslation } from "../../../../i18n/useTranslation";
import { capturedShortcut, PROBLEM_TEXTS, shortcutPills, shortcutProblem } from "../../../../stores/shortcutKeys";
import type { ShortcutField } from "../../../../stores/settingsRecord";
import { cn } from "../../../ui/cn";

type Props = {
  field: ShortcutField;
  label: string;
  description: string;
  value: string;
  defaultValue: string;
  current: Record<ShortcutField, string>;
  mac: boolean;
  /** Stores an accepted combination (or the empty text); resolves once the native side has answered. */
  onChange: (value: string) => void;
  /** A refused capture: the previous shortcut stays, the reason is told. */
  onRefused: (reason: string) => void;
};

const REFUSAL_MS = 1500;
const ICON_BUTTON = "no-drag rounded-full p-1.5 text-[var(--theme-text-muted)] transition-colors hover:bg-[var(--theme-bg-hover)] hover:text-[var(--theme-text)]";

/** One shortcut: its keys, a capture of new ones, restore and clear. */
export function ShortcutRow({ field, label, description, value, defaultValue, current, mac, onChange, onRefused }: Props) {
  const { t } = useTranslation();
  const [capturing, setCapturing] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const input = useRef<HTMLInputElement>(null);
  const refusal = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => () => void (refusal.current && clearTimeout(refusal.current)), []);
  useEffect(() => {
    if (capturing) input.current?.focus();
  }, [capturing]);

  const endCapture = () => {
    setCapturing(false);
    setProblem(null);
  };

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    e.preventDefault();
    if (problem) return;
    const combo = capturedShortcut(e, mac);
    if (!combo) return;
    const refused = shortcutProblem(combo, field, current, mac);
    if (!refused) {
      endCapture();
      onChange(combo);
      return;
    }
    const reason = t("shortcuts_tab", refused, PROBLEM_TEXTS[refused]);
    setProblem(reason);
    onRefused(`${combo}: ${reason}`);
    refusal.current = setTimeout(endCapture, REFUSAL_MS);
  };

  const pills = shortcutPills(value, mac);
  const prompt = t("shortcuts_tab", "press_combination", "Press a combination...");
  return (
    <div data-testid="shortcut-row" data-field={field} className="flex flex-col gap-1 rounded-xl border border-[var(--theme-border)] p-3">
      <div className="flex items-center justify-between gap-3">
        <div className="min-w-0">
          <div className="text-sm text-[var(--theme-text)]">{label}</div>
          <div className="text-xs text-[var(--theme-text-muted)]">{description}</div>
        </div>
        <div className="flex shrink-0 items-center gap-1">
          {capturing ? (
            <>
              {/* As wide as its prompt, whatever the language: the hidden copy sizes the cell the field fills. */}
              <span className="inline-grid min-w-44 text-xs">
                <span aria-hidden className="invisible col-start-1 row-start-1 whitespace-nowrap border px-2 py-1">{prompt}</span>
                <input ref={input} readOnly data-testid="shortcut-capture" aria-label={label} placeholder={prompt}
                  onKeyDown={onKeyDown} onBlur={() => !problem && endCapture()}
                  className={cn("no-drag col-start-1 row-start-1 w-full min-w-0 rounded-lg border bg-[var(--theme-background-solid)] px-2 py-1 text-[var(--theme-text)] outline-none",
                    problem ? "animate-[shake_0.2s_ease-in-out_5] border-red-500" : "border-emerald-500")} />
              </span>
              <button type="button" aria-label={t("common", "cancel", "Cancel")} title={t("common", "cancel", "Cancel")} className={ICON_BUTTON}
                onMouseDown={(e) => e.preventDefault()} onClick={endCapture}><X className="h-3.5 w-3.5" aria-hidden /></button>
            </>
          ) : (
            <button type="button" data-testid="shortcut-value" onClick={() => setCapturing(true)}
              className="no-drag flex min-h-7 items-center gap-1 rounded-lg px-1.5 py-1 hover:bg-[var(--theme-bg-hover)]">
              {pills.length ? pills.map((p, i) => (
                <kbd key={i} className="min-w-6 rounded-md border border-[var(--theme-border)] bg-[var(--button-pill-bg)] px-1.5 py-0.5 text-center font-sans text-xs text-white">{p}</kbd>
              )) : <span className="text-xs text-[var(--theme-text-muted)]">{t("shortcuts_tab", "click_to_change", "Click to change")}</span>}
            </button>
          )}
          <button type="button" title={t("shortcuts_tab", "restore_default", "Restore default")} aria-label={t("shortcuts_tab", "restore_default", "Restore default")}
            className={ICON_BUTTON} onClick={() => onChange(defaultValue)}><RotateCcw className="h-3.5 w-3.5" aria-hidden /></button>
          {value && (
            <button type="button" title={t("shortcuts_tab", "clear_shortcut", "Clear shortcut")} aria-label={t("shortcuts_tab", "clear_shortcut", "Clear shortcut")}
              className={ICON_BUTTON} onClick={() => onChange("")}><Eraser className="h-3.5 w-3.5" aria-hidden /></button>
          )}
        </div>
      </div>
      {problem && <p role="alert" data-testid="shortcut-problem" className="text-xs text-red-500">{problem}</p>}
    </div>
  );
}
