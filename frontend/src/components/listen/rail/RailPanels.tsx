import { X } from "lucide-react";
import { lazy, Suspense } from "react";
import { sendEvent, type TranslateAction } from "../../../bridge/api/pageEventsApi";
import { useTranslation } from "../../../i18n/useTranslation";
import type { PageConversation } from "../../../lib/conversations";
import type { TranscriptEntry } from "../../../lib/listen/transcript";
import { logFailure } from "../../../lib/logger";
import { TRANSLATION_TARGETS } from "../../../lib/listen/listenModel";
import { ConversationHistory } from "../../features/history/ConversationHistory";
import { cn } from "../../ui/cn";
import { StickyScroll } from "../../ui/StickyScroll";
import { TranscriptBubbles } from "../TranscriptBubbles";

const AnswerMarkdown = lazy(() => import("../../../features/chat/views/AnswerMarkdown"));
const sendTranslate = (payload: TranslateAction) => void sendEvent("listenrail:translate-action", payload).catch(logFailure("Failed to send the translation choice"));

function Heading({ title, hint }: { title: string; hint: string }) {
  return (
    <header>
      <h2 className="text-sm font-semibold">{title}</h2>
      <p className="text-xs text-[var(--theme-text-muted)]">{hint}</p>
    </header>
  );
}

export function RailTranscriptPanel({ entries, isListening }: { entries: TranscriptEntry[]; isListening: boolean }) {
  const { t } = useTranslation();
  return (
    <div data-testid="rail-transcript" className="flex min-h-0 flex-1 flex-col gap-2">
      <Heading title={t("listen", "transcript_label", "Transcript")} hint={t("listen", "transcript_panel_hint", "Follow what Listen hears in real time.")} />
      <StickyScroll className="flex-1">
        <TranscriptBubbles entries={entries} isListening={isListening} showSpeaker userOnRight={false} />
      </StickyScroll>
    </div>
  );
}

export function RailTranslatePanel({ enabled, target }: { enabled: boolean; target: string | null }) {
  const { t } = useTranslation();
  return (
    <div data-testid="rail-translate" className="flex min-h-0 flex-1 flex-col gap-2">
      <Heading title={t("listen", "translate_panel_title", "Translate responses")} hint={t("listen", "translate_panel_hint", "Choose the language for Listen responses.")} />
      <p className="text-xs">{t("listen", "translate_responses_to", "Translate responses to:")}</p>
      {/* The rail is as tall as Listen, which may be shorter than the list: it scrolls. */}
      <div data-testid="translate-languages" className="grid min-h-0 grid-cols-2 content-start gap-1 overflow-y-auto">
        {TRANSLATION_TARGETS.map((l) => {
          const current = enabled && target === l.code;
          return (
            <button key={l.code} type="button" aria-pressed={current} data-testid={`translate-${l.code}`}
              className={cn("no-drag rounded-lg px-2 py-1 text-xs", current ? "bg-[var(--button-pill-active-bg)] text-[var(--button-pill-active-fg)]" : "bg-[var(--theme-muted)]")}
              onClick={() => sendTranslate(current ? { type: "disable" } : { type: "select", language: l.code })}>
              {l.name}
            </button>
          );
        })}
      </div>
      {enabled && (
        <button type="button" className="no-drag w-full rounded-lg bg-[var(--theme-error)] py-1 text-xs text-white" onClick={() => sendTranslate({ type: "disable" })}>
          {t("listen", "translation_off", "Translation OFF")}
        </button>
      )}
    </div>
  );
}

/** A stored Listen session: each question with the answer that followed it. */
export function ListenConversationReadOnlyView({ conversation, onClose }: { conversation: PageConversation; onClose: () => void }) {
  const { t } = useTranslation();
  const cards = conversation.messages.flatMap((m, i) => {
    if (m.role !== "user") return [];
    const next = conversation.messages[i + 1];
    return [{ question: m, answer: next?.role === "assistant" ? next : null }];
  });
  return (
    <div data-testid="listen-conversation-readonly" className="flex min-h-0 flex-1 flex-col gap-2">
      <header className="flex items-center justify-between">
        <h2 className="truncate text-sm font-semibold">{conversation.title}</h2>
        <button type="button" title={t("common", "close", "Close")} className="no-drag rounded p-1 hover:bg-[var(--theme-bg-hover)]" onClick={onClose}>
          <X className="h-4 w-4" aria-hidden />
        </button>
      </header>
      <div className="flex min-h-0 flex-1 flex-col gap-2 overflow-y-auto">
        {cards.map(({ question, answer }, i) => (
          <article key={question.id || i} className="rounded-lg bg-[var(--theme-muted)] p-2 text-sm">
            <p><span className="font-semibold">{t("listen", "question_label", "Question:")}</span> {question.content}</p>
            {answer && (
              <Suspense fallback={<p className="whitespace-pre-wrap">{answer.content}</p>}>
                <AnswerMarkdown text={answer.content} />
              </Suspense>
            )}
          </article>
        ))}
      </div>
    </div>
  );
}

export function RailHistoryPanel({ open, selected, onSelect }: { open: boolean; selected: PageConversation | null; onSelect: (c: PageConversation | null) => void }) {
  if (selected) return <ListenConversationReadOnlyView conversation={selected} onClose={() => onSelect(null)} />;
  return <ConversationHistory type="listen" isOpen={open} onConversationSelected={onSelect} className="flex-1" />;
}
