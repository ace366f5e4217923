import { useEffect } from "react";
import { useTranslation } from "../../../../i18n/useTranslation";
import { BUTTON, DANGER_BUTTON } from "./controls";

type Props = {
  open: boolean;
  title: string;
  message: string;
  confirmText?: string;
  /** While true, Escape and Cancel do nothing. */
  busy?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
};

/** Asks before a destructive action; confirming closes it at once and starts the action. */
export function ConfirmResetModal({ open, title, message, confirmText, busy = false, onConfirm, onCancel }: Props) {
  const { t } = useTranslation();

  useEffect(() => {
    if (!open) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape" && !busy) {
        e.preventDefault();
        onCancel();
      }
    };
    // The page under the dialog does not scroll while it is open.
    const overflow = document.body.style.overflow;
    document.body.style.overflow = "hidden";
    window.addEventListener("keydown", onKey);
    return () => {
      window.removeEventListener("keydown", onKey);
      document.body.style.overflow = overflow;
    };
  }, [open, busy, onCancel]);

  if (!open) return null;
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/50 p-6" data-testid="confirm-dialog">
      <div role="alertdialog" aria-modal="true" aria-label={title} className="w-full max-w-sm rounded-2xl border border-[var(--theme-border)] bg-[var(--theme-background-solid)] p-5 shadow-2xl">
        <h2 className="text-base font-semibold text-[var(--theme-text)]">{title}</h2>
        <p className="mt-2 text-sm text-[var(--theme-text-muted)]">{message}</p>
        <div className="mt-5 flex justify-end gap-2">
          <button type="button" className={BUTTON} onClick={onCancel} disabled={busy}>{t("common", "cancel", "Cancel")}</button>
          <button type="button" className={DANGER_BUTTON} onClick={onConfirm}>
            {confirmText ?? t("settings", "confirm_reset_button", "Reset")}
          </button>
        </div>
      </div>
    </div>
  );
}
