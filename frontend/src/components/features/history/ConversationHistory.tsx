import { History, Plus, Search } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useConversations } from "../../../hooks/useConversations";
import type { TextEntry } from "../../../i18n/textEntry";
import { useTranslation } from "../../../i18n/useTranslation";
import { historySections, DEFAULT_TITLE, type PageConversation } from "../../../lib/conversations";
import { cn } from "../../ui/cn";
import { ConversationRow } from "./ConversationRow";

type Props = {
  type?: string; onConversationSelected: (c: PageConversation) => void; isOpen?: boolean; className?: string;
  /** Each new value reloads the list (a history window shown again). */
  reloadToken?: number;
};

const CHIPS: readonly { value: string; text: TextEntry }[] = [
  { value: "all", text: ["conversations", "filter_all", "All"] }, { value: "ask", text: ["conversations", "filter_ask", "Ask"] },
  { value: "listen", text: ["conversations", "filter_listen", "Listen"] }, { value: "context", text: ["conversations", "filter_context", "Context"] },
  { value: "vision", text: ["conversations", "filter_vision", "Vision"] },
];

export function ConversationHistory({ type, onConversationSelected, isOpen = true, className, reloadToken = 0 }: Props) {
  const { t } = useTranslation();
  const history = useConversations();
  const { loadConversations } = history;
  const [chip, setChip] = useState(type ?? "all");
  const [search, setSearch] = useState("");
  const [showFilters, setShowFilters] = useState(false);
  const [followedType, setFollowedType] = useState(type);
  if (followedType !== type) {
    setFollowedType(type);
    setChip(type ?? "all");
  }

  const wasOpen = useRef(isOpen);
  useEffect(() => {
    if (isOpen && !wasOpen.current) void loadConversations();
    wasOpen.current = isOpen;
  }, [isOpen, loadConversations]);

  const loadedFor = useRef(reloadToken);
  useEffect(() => {
    if (loadedFor.current === reloadToken) return;
    loadedFor.current = reloadToken;
    void loadConversations();
  }, [reloadToken, loadConversations]);

  const startNew = async () => {
    const created = await history.createConversation(DEFAULT_TITLE, type ?? "ask");
    if (created) onConversationSelected(created);
  };

  const { pinned, others } = historySections(history.conversations, chip, search);
  const row = (c: PageConversation) => (
    <ConversationRow key={c.id} conversation={c} onSelect={() => onConversationSelected(c)} onPin={() => history.togglePin(c.id)}
      onRename={(title) => history.renameConversation(c.id, title)} onDelete={() => history.deleteConversation(c.id)} />
  );

  let body;
  if (history.loading) {
    body = <div className="rounded-lg bg-[var(--theme-muted)] p-3 text-sm">{t("common", "loading", "Loading...")}</div>;
  } else if (pinned.length + others.length === 0) {
    body = search.trim() ? (
      <div data-testid="history-no-results" className="p-4 text-center text-sm">
        <p>{`${t("conversations", "no_results_for", "No results for")} "${search.trim()}"`}</p>
        <p className="text-xs text-[var(--theme-text-muted)]">{t("conversations", "no_results_hint", "Try another keyword or clear your filters.")}</p>
      </div>
    ) : (
      <div data-testid="history-empty" className="p-4 text-center text-sm">
        <p>{t("conversations", "empty_state", "No conversations yet")}</p>
        <p className="text-xs text-[var(--theme-text-muted)]">{t("conversations", "empty_description_all", "Your Ask, Listen and Context conversations will appear here")}</p>
      </div>
    );
  } else {
    body = (
      <>
        {pinned.length > 0 && <h3 className="px-2 text-[11px] uppercase text-[var(--theme-text-muted)]">{t("conversations", "pinned_section", "Pinned")}</h3>}
        {pinned.length > 0 && <ul data-testid="history-pinned">{pinned.map(row)}</ul>}
        {pinned.length > 0 && others.length > 0 && <h3 className="px-2 text-[11px] uppercase text-[var(--theme-text-muted)]">{t("conversations", "recent_section", "Recent")}</h3>}
        <ul data-testid="history-others">{others.map(row)}</ul>
      </>
    );
  }

  return (
    <div data-testid="conversation-history" className={cn("flex min-h-0 flex-col gap-2 text-[var(--theme-text)]", className)}>
      <header className="flex items-start justify-between gap-2">
        <div className="flex items-start gap-2">
          <History className="mt-0.5 h-4 w-4" aria-hidden />
          <div>
            <h2 className="text-sm font-semibold">{t("conversations", "history_heading", "Conversation History")}</h2>
            <p className="text-xs text-[var(--theme-text-muted)]">{t("conversations", "history_hint", "Click on a conversation to resume it")}</p>
          </div>
        </div>
        {type !== "listen" && (
          <button type="button" data-testid="history-new" className="no-drag flex items-center gap-1 rounded-full bg-[var(--theme-muted)] px-2 py-1 text-xs" onClick={() => void startNew()}>
            <Plus className="h-3.5 w-3.5" aria-hidden />{t("conversations", "new_conversation", "New conversation")}
          </button>
        )}
      </header>
      <label className="flex items-center gap-2 rounded-lg bg-[var(--theme-muted)] px-2 py-1">
        <Search className="h-3.5 w-3.5" aria-hidden />
        <input value={search} onChange={(e) => setSearch(e.target.value)} placeholder={t("conversations", "search_placeholder", "Search conversations...")}
          className="no-drag min-w-0 flex-1 bg-transparent text-sm outline-none" />
      </label>
      <button type="button" className="no-drag self-start text-xs text-[var(--theme-text-muted)] underline" onClick={() => setShowFilters((s) => !s)}>
        {showFilters ? t("conversations", "hide_filters", "Hide filters") : t("conversations", "filter_by_type", "Filter by type")}
      </button>
      {showFilters && (
        <div className="flex flex-wrap gap-1">
          {CHIPS.map((c) => (
            <button key={c.value} type="button" aria-pressed={chip === c.value} onClick={() => setChip(c.value)}
              className={cn("no-drag rounded-full px-2 py-0.5 text-xs", chip === c.value ? "bg-[var(--button-pill-active-bg)] text-[var(--button-pill-active-fg)]" : "bg-[var(--theme-muted)]")}>
              {t(...c.text)}
            </button>
          ))}
        </div>
      )}
      <div className="min-h-0 flex-1 overflow-y-auto">{body}</div>
      {history.error && <p data-testid="history-error" className="rounded-lg bg-red-500/15 p-2 text-xs text-red-400">{history.error}</p>}
    </div>
  );
}
