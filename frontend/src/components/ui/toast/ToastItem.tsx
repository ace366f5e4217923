import { AlertCircle, CheckCircle2, Info, X, XCircle } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "../../../i18n/useTranslation";
import { cn } from "../cn";
import type { Toast, ToastType } from "./toastContext";

const ENTER_DELAY_MS = 10;
const LEAVE_MS = 300;

const LOOK: Record<ToastType, { Icon: typeof Info; accent: string }> = {
  success: { Icon: CheckCircle2, accent: "text-emerald-400" },
  error: { Icon: XCircle, accent: "text-rose-400" },
  warning: { Icon: AlertCircle, accent: "text-amber-400" },
  info: { Icon: Info, accent: "text-sky-400" },
};

export function ToastItem({ toast, onGone }: { toast: Toast; onGone: (id: string) => void }) {
  const { tc } = useTranslation();
  const [shown, setShown] = useState(false);
  const [leaving, setLeaving] = useState(false);

  useEffect(() => {
    const enter = setTimeout(() => setShown(true), ENTER_DELAY_MS);
    const leave = setTimeout(() => setLeaving(true), toast.duration);
    return () => {
      clearTimeout(enter);
      clearTimeout(leave);
    };
  }, [toast.duration]);

  useEffect(() => {
    if (!leaving) return;
    const gone = setTimeout(() => onGone(toast.id), LEAVE_MS);
    return () => clearTimeout(gone);
  }, [leaving, onGone, toast.id]);

  const { Icon, accent } = LOOK[toast.type];
  return (
    <div
      role="status"
      data-testid="toast"
      data-type={toast.type}
      className={cn(
        "pointer-events-auto flex max-w-sm items-start gap-2 rounded-lg border border-[var(--theme-border)] bg-[var(--theme-background)] px-3 py-2 text-sm text-[var(--theme-text)] shadow-lg backdrop-blur transition-all duration-300",
        shown && !leaving ? "translate-y-0 opacity-100" : "-translate-y-2 opacity-0",
      )}
    >
      <Icon className={cn("mt-0.5 h-4 w-4 shrink-0", accent)} aria-hidden />
      <div className="flex-1">
        <p>{toast.message}</p>
        {toast.action && (
          <button type="button" className="mt-1 underline" onClick={() => (toast.action!.onClick(), setLeaving(true))}>
            {toast.action.label}
          </button>
        )}
      </div>
      <button type="button" aria-label={tc("close", "Close")} onClick={() => setLeaving(true)}>
        <X className="h-4 w-4" aria-hidden />
      </button>
    </div>
  );
}
