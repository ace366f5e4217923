import { Check, MessageSquare, Pencil, Pin, Trash2, X } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "../../../i18n/useTranslation";
import type { PageConversation } from "../../../lib/conversations";
import { plainPreview } from "../../../lib/plainPreview";
import { cn } from "../../ui/cn";

type Props = {
  conversation: PageConversation;
  onSelect: () => void;
  onPin: () => Promise<boolean>;
  onRename: (title: string) => Promise<boolean>;
  onDelete: () => Promise<boolean>;
};

function lastUpdate(ms: number): string {
  const date = new Date(ms);
  const today = new Date();
  if (date.toDateString() === today.toDateString()) return date.toLocaleTimeString(undefined, { hour: "2-digit", minute: "2-digit" });
  return date.toLocaleDateString(undefined, { day: "2-digit", month: "short" });
}

export function ConversationRow({ conversation: c, onSelect, onPin, onRename, onDelete }: Props) {
  const { t, language } = useTranslation();
  const count = c.messages.length;
  const countText = (new Intl.PluralRules(language).select(count) === "one"
    ? t("conversations", "messages_count_one", "{count} message")
    : t("conversations", "messages_count", "{count} messages")).replace("{count}", String(count));
  const [mode, setMode] = useState<"normal" | "rename" | "delete">("normal");
  const [draft, setDraft] = useState(c.title);
  const last = c.messages[c.messages.length - 1];
  const pinned = c.metadata.pinned;

  const saveRename = async () => {
    if (!draft.trim()) return;
    if (await onRename(draft)) setMode("normal");
  };

  if (mode === "rename") {
    return (
      <li className="flex items-center gap-1 rounded-lg bg-[var(--theme-muted)] p-2">
        <input autoFocus value={draft} onChange={(e) => setDraft(e.target.value)} aria-label={t("conversations", "rename", "Rename")}
          className="no-drag min-w-0 flex-1 rounded bg-transparent px-1 text-sm outline-none"
          onKeyDown={(e) => {
            if (e.key === "Enter") void saveRename();
            if (e.key === "Escape") setMode("normal");
          }} />
        <button type="button" aria-label={t("common", "save", "Save")} title={t("common", "save", "Save")} onClick={() => void saveRename()}>
          <Check className="h-4 w-4" aria-hidden />
        </button>
        <button type="button" aria-label={t("common", "cancel", "Cancel")} title={t("common", "cancel", "Cancel")} onClick={() => setMode("normal")}>
          <X className="h-4 w-4" aria-hidden />
        </button>
      </li>
    );
  }
  if (mode === "delete") {
    return (
      <li className="flex items-center justify-between gap-2 rounded-lg bg-[var(--theme-muted)] p-2 text-sm">
        <span>{t("conversations", "confirm_delete", "Delete this conversation?")}</span>
        <span className="flex gap-1">
          <button type="button" className="rounded bg-[var(--theme-error)] px-2 py-0.5 text-white" onClick={() => void onDelete().then((ok) => ok && setMode("normal"))}>
            {t("conversations", "delete", "Delete")}
          </button>
          <button type="button" className="rounded px-2 py-0.5" onClick={() => setMode("normal")}>{t("common", "cancel", "Cancel")}</button>
        </span>
      </li>
    );
  }
  const action = "rounded p-1 hover:bg-[var(--theme-bg-hover)]";
  return (
    <li data-testid="conversation-row" className="group relative">
      <button type="button" onClick={onSelect} className="no-drag flex w-full items-start gap-2 rounded-lg p-2 text-start hover:bg-[var(--theme-bg-hover)]">
        <MessageSquare className="mt-0.5 h-4 w-4 shrink-0 text-[var(--theme-text-muted)]" aria-hidden />
        <span className="flex min-w-0 flex-col">
          <span className="truncate text-sm font-medium">{c.title}</span>
          <span className="truncate text-xs text-[var(--theme-text-muted)]">{last ? plainPreview(last.content) : t("conversations", "new_conversation", "New conversation")}</span>
          <span className="text-[10px] text-[var(--theme-text-muted)]">
            {countText} • {lastUpdate(c.updatedAt)}
          </span>
        </span>
      </button>
      {/* Always in the tab order; shown on hover and while one of the row's controls has the focus. */}
      <span data-testid="conversation-actions" className="absolute end-1 top-1 flex gap-0.5 opacity-0 transition-opacity group-hover:opacity-100 group-focus-within:opacity-100">
        <button type="button" title={pinned ? t("conversations", "unpin", "Unpin") : t("conversations", "pin", "Pin")}
          aria-label={pinned ? t("conversations", "unpin", "Unpin") : t("conversations", "pin", "Pin")}
          className={cn(action, pinned && "text-yellow-400")} onClick={() => void onPin()}><Pin className="h-3.5 w-3.5" aria-hidden /></button>
        <button type="button" title={t("conversations", "rename", "Rename")} aria-label={t("conversations", "rename", "Rename")} className={action}
          onClick={() => (setDraft(c.title), setMode("rename"))}><Pencil className="h-3.5 w-3.5" aria-hidden /></button>
        <button type="button" title={t("conversations", "delete", "Delete")} aria-label={t("conversations", "delete", "Delete")} className={action} onClick={() => setMode("delete")}><Trash2 className="h-3.5 w-3.5" aria-hidden /></button>
      </span>
    </li>
  );
}
