import { useTranslation } from "../../../i18n/useTranslation";

type Props = { ids: string[]; deleting: boolean; onCancel: () => void; onConfirm: () => void };

export function DeleteNotesDialog({ ids, deleting, onCancel, onConfirm }: Props) {
  const { t } = useTranslation();
  const bulk = ids.length > 1;
  const title = bulk ? t("notes", "delete_confirm_title_bulk", "Delete {n} notes?").replace("{n}", String(ids.length)) : t("notes", "delete_confirm_title", "Delete Note?");
  const message = bulk ? t("notes", "delete_confirm_message_bulk", "").replace("{count}", String(ids.length))
    : t("notes", "delete_confirm_message", "This note will be permanently deleted. This action cannot be undone.");
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/40 p-6" role="presentation" onClick={onCancel}>
      <div role="alertdialog" aria-modal="true" aria-labelledby="delete-title" data-testid="delete-dialog" onClick={(e) => e.stopPropagation()}
        onKeyDown={(e) => e.key === "Escape" && (e.preventDefault(), !deleting && onCancel())}
        className="w-full max-w-sm rounded-2xl border border-[var(--theme-border)] bg-[var(--theme-background)] p-4 text-[var(--theme-text)] shadow-2xl">
        <h2 id="delete-title" className="text-sm font-semibold">{title}</h2>
        <p className="mt-2 text-xs text-[var(--theme-text-muted)]">{message}</p>
        <div className="mt-4 flex justify-end gap-2 text-xs">
          <button type="button" disabled={deleting} onClick={onCancel} className="rounded-full px-3 py-1.5 hover:bg-[var(--theme-bg-hover)]">{t("notes", "cancel", "Cancel")}</button>
          <button type="button" data-testid="delete-confirm" disabled={deleting} onClick={onConfirm} autoFocus
            className="rounded-full bg-[var(--theme-error)] px-3 py-1.5 font-medium text-white">{t("notes", "delete_confirm", "Delete")}</button>
        </div>
      </div>
    </div>
  );
}
