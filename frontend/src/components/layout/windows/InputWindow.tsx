import { useCallback, useRef } from "react";
import { useChatWindowFit } from "../../../features/chat/hooks/useChatWindowFit";
import { useTranslation } from "../../../i18n/useTranslation";
import { ChatInterface } from "../../../features/chat/views/ChatInterface";
import { StatusLine, type Status } from "../../../features/chat/views/StatusLine";
import { ResizeHandle } from "../../ui/ResizeHandle";
import { WindowTitlebar } from "../WindowTitlebar";
import type { ViewProps } from "./viewProps";

/** Ask: a text chat with the backend's models, optionally fed with the live Listen context. */
export default function InputWindow({ onClose, ask }: ViewProps) {
  const { t } = useTranslation();
  const titlebar = useRef<HTMLDivElement>(null);
  const inputSection = useRef<HTMLFormElement>(null);
  const scrollArea = useRef<HTMLDivElement | null>(null);
  const textarea = useRef<HTMLTextAreaElement>(null);
  const setScrollArea = useCallback((node: HTMLDivElement | null) => void (scrollArea.current = node), []);
  const read = useCallback(() => ({ titlebar: titlebar.current, inputSection: inputSection.current, scrollArea: scrollArea.current }), []);
  const streaming = ask?.streamingText ?? "";
  const fit = useChatWindowFit("ask", read,
    [streaming !== "", ask?.messages.length, streaming.length, Math.floor(streaming.length / 50)], ask?.isChatting ?? false);
  if (!ask) return null;

  let status: Status = { text: t("context", "ask_status_ready", "Ready"), tone: "ready" };
  if (ask.isChatting && streaming) status = { text: t("context", "ask_status_responding", "Responding…"), tone: "green" };
  else if (ask.isChatting) status = { text: t("context", "ask_status_thinking", "Thinking…"), tone: "amber" };

  const submit = () => {
    const text = ask.input.trim();
    if (ask.isChatting || !text) return;
    ask.setInput("");
    void ask.handleSendText(ask.includeListenContext, text);
    textarea.current?.focus();
  };

  return (
    <div data-testid="view" data-view="InputWindow"
      className="relative flex h-full flex-col overflow-hidden rounded-2xl border border-[var(--theme-border)] bg-[var(--theme-card)] text-[var(--theme-text)] backdrop-blur-xl">
      <div ref={titlebar}><WindowTitlebar title={t("windows", "ask_title", "Ask")} onClose={onClose} /></div>
      <StatusLine status={status} />
      <ChatInterface
        input={ask.input} setInput={ask.setInput} onSubmit={submit} isStreaming={ask.isChatting}
        messages={ask.messages} streamingText={streaming}
        placeholder={t("context", "ask_placeholder", "Ask anything...")}
        emptyTitle={t("context", "ask_empty_title", "What can I help you with?")}
        emptyDescription={t("context", "ask_empty_description", "Ask a question, explore an idea, or use your current Listen context.")}
        neutralUserMessages modelContext="text"
        listenContextEnabled={ask.includeListenContext} onListenContextChange={ask.setIncludeListenContext}
        showHistoryToggle historyAnchor="input" onConversationSelected={ask.loadConversation}
        inputRef={textarea} inputSectionRef={inputSection} scrollAreaRef={setScrollArea}
      />
      <ResizeHandle minWidth={400} maxWidth={1200} minHeight={200} maxHeight={800} onResizeStart={fit.onManualResize} />
    </div>
  );
}
