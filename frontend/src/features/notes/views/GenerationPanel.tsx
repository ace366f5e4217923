import { useTranslation } from "../../../i18n/useTranslation";
import { NoteStatusBadge } from "./NoteStatusBadge";

/** What an automatic note shows instead of its editor while it is generated, or when generating failed. */
export function GenerationPanel({ status }: { status: string }) {
  const { t } = useTranslation();
  return (
    <div data-testid={status === "error" ? "generation-error" : "generation-progress"} className="m-4 flex flex-col items-center gap-2 rounded-2xl bg-[var(--theme-card)] p-6 text-xs text-[var(--theme-text)]">
      <NoteStatusBadge status={status} />
      <p>{status === "error" ? t("notes", "generation_error", "Generation error") : t("notes", "generation_progress", "Generation in progress...")}</p>
    </div>
  );
}
