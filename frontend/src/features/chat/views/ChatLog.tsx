import { useCallback, useEffect, useRef, type ReactNode } from "react";
import { useStickToBottom } from "use-stick-to-bottom";
import { useTranslation } from "../../../i18n/useTranslation";
import type { ChatEntry } from "../model/chatRequest";
import { cn } from "../../../components/ui/cn";
import { AnswerMarkdown } from "./AnswerMarkdown";
import { ChatAvatar } from "./ChatAvatar";
import { useElapsed } from "../hooks/useElapsed";

const FOLLOW_DISTANCE = 48;

export type ChatLogProps = {
  messages: readonly ChatEntry[];
  streamingText: string;
  isStreaming: boolean;
  visionAnalysis?: string;
  isCapturing: boolean;
  isAnalyzing: boolean;
  neutralUserMessages: boolean;
  empty?: { title: string; description?: string };
  onScrollArea?: (node: HTMLDivElement | null) => void;
};

function Row({ from, neutral, active, children, testId }: { from: ChatEntry["from"]; neutral?: boolean; active?: boolean; children: ReactNode; testId: string }) {
  return (
    <li data-testid={testId} data-from={from} className={cn("flex items-start gap-2", from === "user" && "flex-row-reverse")}>
      <ChatAvatar from={from} neutral={neutral} active={active} />
      <div className={cn(
        "min-w-0 max-w-[85%] rounded-2xl px-3 py-2 text-sm text-[var(--theme-text)]",
        from === "user" ? (neutral ? "bg-[var(--theme-muted)]" : "bg-[var(--theme-primary)]/15") : "bg-[var(--theme-bg-hover)]",
      )}>
        {children}
      </div>
    </li>
  );
}

function Waiting({ text, hint }: { text: string; hint?: string | null }) {
  return (
    <Row from="assistant" active testId="chat-waiting">
      <span role="status" className="flex items-center gap-2 text-[var(--theme-text-muted)]">
        <span className="flex gap-1" aria-hidden>
          {[0, 150, 300].map((delay) => (
            <span key={delay} className="h-1.5 w-1.5 animate-bounce rounded-full bg-current" style={{ animationDelay: `${delay}ms` }} />
          ))}
        </span>
        {text}
      </span>
      {hint && <p data-testid="chat-waiting-hint" className="mt-1 text-xs text-[var(--theme-text-muted)]">{hint}</p>}
    </Row>
  );
}

/** The conversation log: it keeps the newest entry in view while the user stays near the bottom. */
export function ChatLog(p: ChatLogProps) {
  const { t } = useTranslation();
  const { scrollRef, contentRef, scrollToBottom } = useStickToBottom({ initial: "instant", resize: "instant" });
  const scrollArea = useRef<HTMLDivElement | null>(null);
  const following = useRef(true);
  const running = p.isStreaming || p.isCapturing || p.isAnalyzing;
  const analysis = p.visionAnalysis?.trim() ?? "";
  const slowAnalysis = useElapsed(p.isAnalyzing && !analysis, 4500);
  const slowReply = useElapsed(p.isStreaming && !p.streamingText, 3500);

  const { onScrollArea } = p;
  const setScrollArea = useCallback((node: HTMLDivElement | null) => {
    scrollArea.current = node;
    scrollRef(node);
    onScrollArea?.(node);
  }, [scrollRef, onScrollArea]);

  useEffect(() => {
    const area = scrollArea.current;
    if (!area) return;
    const onScroll = () => {
      following.current = area.scrollHeight - area.scrollTop - area.clientHeight <= FOLLOW_DISTANCE;
    };
    area.addEventListener("scroll", onScroll, { passive: true });
    return () => area.removeEventListener("scroll", onScroll);
  }, []);
  useEffect(() => {
    if (!running) return;
    following.current = true;
    void scrollToBottom("instant");
  }, [running, scrollToBottom]);
  useEffect(() => {
    if (!following.current) return;
    let second = 0;
    const first = requestAnimationFrame(() => {
      second = requestAnimationFrame(() => {
        const area = scrollArea.current;
        if (area) area.scrollTop = area.scrollHeight;
      });
    });
    return () => {
      cancelAnimationFrame(first);
      cancelAnimationFrame(second);
    };
  }, [p.messages, p.streamingText, p.visionAnalysis, running]);

  const analysisShown = analysis !== "" && !p.isAnalyzing && !p.messages.some((m) => m.from === "assistant" && m.content.trim() === analysis);
  const isEmpty = p.messages.length === 0 && !analysis && !p.streamingText && !running;

  return (
    <div ref={setScrollArea} data-testid="chat-log" className="relative min-h-0 flex-1 overflow-y-auto px-3 py-2">
      <ol ref={contentRef} className="flex flex-col gap-3">
        {analysisShown && (
          <Row from="assistant" testId="chat-analysis"><AnswerMarkdown text={analysis} /></Row>
        )}
        {(p.isCapturing || p.isAnalyzing) && !analysis && (
          <Waiting text={p.isCapturing ? t("context", "vision_status_capturing", "Capturing screen…") : t("common", "thinking", "Thinking...")}
            hint={slowAnalysis ? t("context", "vision_slow_hint", "Still analyzing screenshot details...") : null} />
        )}
        {p.isAnalyzing && analysis && (
          <Row from="assistant" active testId="chat-analysis-streaming"><AnswerMarkdown text={analysis} streaming /></Row>
        )}
        {p.messages.map((m) => (
          <Row key={m.id} from={m.from} neutral={p.neutralUserMessages} testId="chat-message">
            {m.from === "assistant" ? <AnswerMarkdown text={m.content} /> : <p className="whitespace-pre-wrap break-words">{m.content}</p>}
          </Row>
        ))}
        {p.isStreaming && !p.streamingText && (
          <Waiting text={t("common", "thinking", "Thinking...")}
            hint={slowReply ? t("context", "text_slow_hint", "First token is slower than usual, response is on the way...") : null} />
        )}
        {p.streamingText && (
          <Row from="assistant" active={p.isStreaming} testId="chat-streaming"><AnswerMarkdown text={p.streamingText} streaming={p.isStreaming} /></Row>
        )}
      </ol>
      {isEmpty && p.empty && (
        <div data-testid="chat-empty" className="pointer-events-none absolute inset-0 flex flex-col items-center justify-center gap-1 px-6 text-center">
          <p className="text-base font-semibold text-[var(--theme-text)]">{p.empty.title}</p>
          {p.empty.description && <p className="text-sm text-[var(--theme-text-muted)]">{p.empty.description}</p>}
        </div>
      )}
    </div>
  );
}
