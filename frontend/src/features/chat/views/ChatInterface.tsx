import { ArrowUp, Loader2, Square } from "lucide-react";
import { useState, type CSSProperties, type KeyboardEvent, type ReactNode, type Ref } from "react";
import { useTranslation } from "../../../i18n/useTranslation";
import type { ModelContext } from "../model/chatModels";
import type { ChatEntry } from "../model/chatRequest";
import { isComposing } from "../../../lib/composition";
import type { PageConversation } from "../../../lib/conversations";
import { cn } from "../../../components/ui/cn";
import { ChatLog } from "./ChatLog";
import { ChatToolbar, type HistoryAnchor } from "./ChatToolbar";
import { SuggestionsBar } from "./SuggestionsBar";

export type ChatInterfaceProps = {
  input: string;
  setInput: (value: string) => void;
  onSubmit: () => void;
  isStreaming?: boolean;
  messages?: readonly ChatEntry[];
  streamingText?: string;
  visionAnalysis?: string;
  isCapturing?: boolean;
  isAnalyzing?: boolean;
  placeholder?: string;
  emptyTitle?: string;
  emptyDescription?: string;
  suggestions?: readonly string[];
  onSuggestionClick?: (text: string) => void;
  suggestionsVariant?: "secondary" | "subtle";
  showSuggestions?: boolean;
  showListenContextToggle?: boolean;
  showModelChoice?: boolean;
  showHistoryToggle?: boolean;
  historyAnchor?: HistoryAnchor;
  onConversationSelected?: (c: PageConversation) => void;
  modelContext?: ModelContext;
  onVisionRefresh?: () => void;
  neutralUserMessages?: boolean;
  toolbarExtra?: ReactNode;
  inputEnd?: ReactNode;
  inputStart?: ReactNode;
  attachmentPreview?: ReactNode;
  listenContextEnabled?: boolean;
  onListenContextChange?: (enabled: boolean) => void;
  inputRef?: Ref<HTMLTextAreaElement>;
  /** Called with the log's scroll area (the window fitting measures it). */
  scrollAreaRef?: (node: HTMLDivElement | null) => void;
  inputSectionRef?: Ref<HTMLFormElement>;
};

/** The chat layout of Ask, Vision and the Listen context set-up: log, suggestions, input with its toolbar. */
export function ChatInterface({ inputRef, scrollAreaRef, inputSectionRef, ...p }: ChatInterfaceProps) {
  const { t } = useTranslation();
  const [ownListenContext, setOwnListenContext] = useState(true);
  const listenEnabled = p.listenContextEnabled ?? ownListenContext;
  const setListen = p.onListenContextChange ?? setOwnListenContext;
  const isStreaming = p.isStreaming ?? false;
  const running = isStreaming || (p.isCapturing ?? false) || (p.isAnalyzing ?? false);
  const streamingText = p.streamingText ?? "";

  const submit = () => {
    if (running || !p.input.trim()) return;
    p.onSubmit();
  };
  const onKeyDown = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    if (e.key !== "Enter" || e.shiftKey || isComposing(e)) return;
    e.preventDefault();
    submit();
  };

  const sendLabel = t("chat", "send", "Send");
  let sendIcon = <ArrowUp className="h-4 w-4" aria-hidden />;
  if (running && !streamingText) sendIcon = <Loader2 data-state="submitted" className="h-4 w-4 animate-spin" aria-hidden />;
  else if (running) sendIcon = <Square data-state="streaming" className="h-3.5 w-3.5" aria-hidden />;

  return (
    <div data-testid="chat-interface" className="flex min-h-0 flex-1 flex-col">
      <ChatLog
        messages={p.messages ?? []} streamingText={streamingText} isStreaming={isStreaming}
        visionAnalysis={p.visionAnalysis} isCapturing={p.isCapturing ?? false} isAnalyzing={p.isAnalyzing ?? false}
        neutralUserMessages={p.neutralUserMessages ?? false} onScrollArea={scrollAreaRef}
        empty={p.emptyTitle ? { title: p.emptyTitle, description: p.emptyDescription } : undefined}
      />
      {(p.showSuggestions ?? true) && p.suggestions && p.onSuggestionClick && (
        <SuggestionsBar suggestions={p.suggestions} onPick={p.onSuggestionClick} variant={p.suggestionsVariant} disabled={running} />
      )}
      <form ref={inputSectionRef} data-testid="chat-input" className="no-drag mx-2 mb-2 rounded-2xl border border-[var(--theme-border)] bg-[var(--theme-muted)] px-2 pt-2"
        onSubmit={(e) => {
          e.preventDefault();
          submit();
        }}>
        {p.attachmentPreview}
        <div className="flex items-start gap-1">
          {p.inputStart}
          <textarea ref={inputRef} data-testid="chat-textarea" rows={1} value={p.input} onChange={(e) => p.setInput(e.target.value)} onKeyDown={onKeyDown}
            placeholder={p.placeholder ?? t("context", "ask_placeholder", "Ask anything...")} aria-label={p.placeholder ?? t("context", "ask_placeholder", "Ask anything...")}
            className="max-h-20 min-h-8 flex-1 resize-none overflow-y-auto bg-transparent px-1 py-1 text-sm text-[var(--theme-text)] outline-none placeholder:text-[var(--theme-text-muted)]"
            style={{ fieldSizing: "content" } as CSSProperties} />
        </div>
        <div className="flex items-center justify-between py-1">
          <ChatToolbar running={running}
            listenContext={(p.showListenContextToggle ?? true) ? { enabled: listenEnabled, onChange: setListen } : undefined}
            history={p.showHistoryToggle && p.historyAnchor ? { anchor: p.historyAnchor, onSelected: p.onConversationSelected } : undefined}
            refresh={p.onVisionRefresh ? { onRefresh: p.onVisionRefresh, spinning: (p.isCapturing ?? false) || (p.isAnalyzing ?? false) } : undefined}
            modelContext={(p.showModelChoice ?? true) ? (p.modelContext ?? "text") : undefined}
            extra={p.toolbarExtra} />
          {/* Above the window's resize corner, which reaches over the send button in a small window. */}
          <div className="relative z-10 flex items-center gap-1">
            {p.inputEnd}
            <button type="submit" data-testid="chat-send" aria-label={sendLabel} title={sendLabel} disabled={running || !p.input.trim()}
              className={cn("flex h-7 w-7 items-center justify-center rounded-full bg-[var(--button-pill-active-bg)] text-[var(--button-pill-active-fg)] disabled:opacity-40")}>
              {sendIcon}
            </button>
          </div>
        </div>
      </form>
    </div>
  );
}
