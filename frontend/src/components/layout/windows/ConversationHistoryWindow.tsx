import { useState } from "react";
import { onWindowEvent, sendEventTo } from "../../../bridge/api/pageEventsApi";
import { windowApi } from "../../../bridge/api/windowApi";
import { useBridgeListener } from "../../../hooks/useBridgeListener";
import { parseRoute } from "../../../lib/routes";
import type { PageConversation } from "../../../lib/conversations";
import { logger } from "../../../lib/logger";
import { ConversationHistory } from "../../features/history/ConversationHistory";

declare global {
  interface Window {
    __conversationHistoryInitialType?: string;
  }
}

// Addressed to this window alone: the other history window keeps its own kind.
const onShow = (h: (type: string | null) => void) => onWindowEvent("conversationhistory:show", h);

export default function ConversationHistoryWindow() {
  const [isInput] = useState(() => parseRoute(window.location.hash).name === "inputhistory");
  const [type, setType] = useState<string | undefined>(() => window.__conversationHistoryInitialType || undefined);
  const [shown, setShown] = useState(0);
  // Shown again: the kind may change, and the list is read afresh (conversations changed meanwhile).
  useBridgeListener(onShow, (next) => {
    setType(next ?? undefined);
    setShown((n) => n + 1);
  });

  const select = async (c: PageConversation) => {
    try {
      await sendEventTo(isInput ? "input" : "context", "conversationhistory:selected", c);
      await (isInput ? windowApi.closeInputHistoryWindow() : windowApi.closeContextHistoryWindow());
    } catch (error) {
      logger.error("❌ Failed to hand the conversation back:", { error });
    }
  };
  return (
    <div data-testid="view" data-view="ConversationHistoryWindow" className="flex h-full flex-col rounded-2xl bg-[var(--theme-card)] p-3 backdrop-blur-xl">
      <ConversationHistory type={type} reloadToken={shown} onConversationSelected={(c) => void select(c)} />
    </div>
  );
}
