import { Ear, EarOff, History, RefreshCw } from "lucide-react";
import { useState, type ReactNode } from "react";
import { onWindowEvent } from "../../../bridge/api/pageEventsApi";
import { windowApi } from "../../../bridge/api/windowApi";
import { useBridgeListener } from "../../../hooks/useBridgeListener";
import { useTranslation } from "../../../i18n/useTranslation";
import type { ModelContext } from "../model/chatModels";
import type { PageConversation } from "../../../lib/conversations";
import { logFailure } from "../../../lib/logger";
import { cn } from "../../../components/ui/cn";
import { AskModelSelector } from "./AskModelSelector";

export type HistoryAnchor = "input" | "context";

const HISTORY = {
  input: { open: windowApi.openInputHistoryWindow, close: windowApi.closeInputHistoryWindow },
  context: { open: windowApi.openContextHistoryWindow, close: windowApi.closeContextHistoryWindow },
};
const onSelected = (h: (c: PageConversation) => void) => onWindowEvent("conversationhistory:selected", h);

const iconButton = "no-drag rounded-full p-1.5 text-[var(--theme-text-muted)] hover:bg-[var(--theme-bg-hover)] hover:text-[var(--theme-text)] disabled:opacity-40";

type Props = {
  running: boolean;
  listenContext?: { enabled: boolean; onChange: (v: boolean) => void };
  history?: { anchor: HistoryAnchor; onSelected?: (c: PageConversation) => void };
  refresh?: { onRefresh: () => void; spinning: boolean };
  modelContext?: ModelContext;
  extra?: ReactNode;
};

export function ChatToolbar({ running, listenContext, history, refresh, modelContext, extra }: Props) {
  const { t } = useTranslation();
  const [historyOpen, setHistoryOpen] = useState(false);
  useBridgeListener(onSelected, (c) => {
    if (!history) return;
    history.onSelected?.(c);
    setHistoryOpen(false);
  });

  const toggleHistory = () => {
    if (!history) return;
    const next = !historyOpen;
    setHistoryOpen(next);
    const command = next ? HISTORY[history.anchor].open : HISTORY[history.anchor].close;
    command().catch(logFailure(next ? "Failed to open history" : "Failed to close history"));
  };
  const contextTip = listenContext?.enabled
    ? t("input", "listen_context_enabled", "Listen context enabled - AI will see the current transcript")
    : t("input", "listen_context_disabled", "Listen context disabled - AI won't see the transcript");
  const historyTip = historyOpen ? t("chat", "history_close", "Close history") : t("chat", "history_open", "Open history");
  const refreshTip = t("chat", "refresh", "Capture screen again");

  return (
    <div data-testid="chat-toolbar" className="flex items-center gap-1">
      {listenContext && (
        <button type="button" data-testid="listen-context-toggle" aria-pressed={listenContext.enabled} title={contextTip} aria-label={contextTip}
          disabled={running} onClick={() => listenContext.onChange(!listenContext.enabled)}
          className={cn(iconButton, listenContext.enabled && "text-[var(--theme-primary)]")}>
          {listenContext.enabled ? <Ear className="h-4 w-4" aria-hidden /> : <EarOff className="h-4 w-4" aria-hidden />}
        </button>
      )}
      {history && (
        <button type="button" data-testid="history-toggle" aria-pressed={historyOpen} title={historyTip} aria-label={historyTip}
          onClick={toggleHistory} className={cn(iconButton, historyOpen && "text-[var(--theme-primary)]")}>
          <History className="h-4 w-4" aria-hidden />
        </button>
      )}
      {refresh && (
        <button type="button" data-testid="vision-refresh" title={refreshTip} aria-label={refreshTip} disabled={running}
          onClick={refresh.onRefresh} className={iconButton}>
          <RefreshCw className={cn("h-4 w-4", refresh.spinning && "animate-spin")} aria-hidden />
        </button>
      )}
      {modelContext && <AskModelSelector context={modelContext} disabled={running} />}
      {extra}
    </div>
  );
}
