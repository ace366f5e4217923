import { AlertCircle, CheckCircle2, Loader2 } from "lucide-react";
import { useTranslation } from "../../../i18n/useTranslation";
import { cn } from "../../../components/ui/cn";

export function NoteStatusBadge({ status }: { status: string }) {
  const { t } = useTranslation();
  const [Icon, cls, text] =
    status === "ready" ? [CheckCircle2, "bg-emerald-500/15 text-emerald-600 dark:text-emerald-300", t("notes", "status_ready", "Ready")]
    : status === "generating" ? [Loader2, "bg-amber-500/15 text-amber-700 dark:text-amber-300", t("notes", "status_generating", "Generating")]
    : status === "error" ? [AlertCircle, "bg-red-500/15 text-red-600 dark:text-red-300", t("notes", "status_error", "Error")]
    : [AlertCircle, "bg-[var(--theme-muted)] text-[var(--theme-text-muted)]", t("notes", "status_unknown", "Unknown")];
  return (
    <span data-testid="note-status" data-status={status} className={cn("inline-flex items-center gap-1 rounded-full px-2 py-0.5 text-[11px] font-medium", cls)}>
      <Icon className={cn("h-3 w-3", status === "generating" && "animate-spin")} aria-hidden />
      {text}
    </span>
  );
}
