import { Send, Sparkles, X } from "lucide-react";
import { useRef, useState } from "react";
import { authApi } from "../../../bridge/api/authApi";
import { chatApi, type ChatMessage } from "../../../bridge/api/chatApi";
import { useBridgeListener } from "../../../hooks/useBridgeListener";
import { useTranslation } from "../../../i18n/useTranslation";
import { trackEvent } from "../../../lib/analytics";
import { mapChatError } from "../../chat/model/chatErrors";
import { logger } from "../../../lib/logger";
import { StickyScroll } from "../../../components/ui/StickyScroll";
import { useToast } from "../../../components/ui/toast/toastContext";
import { cn } from "../../../components/ui/cn";

type Message = { id: string; role: "user" | "assistant"; content: string };

const SYSTEM_INTRO = "You are a note-editing assistant helping the user improve a note through conversation. The current note content (HTML) is:";
const SYSTEM_RULES = "Respond with the FULL improved note content as simple HTML using <p>, <ul> and <li> tags only — no markdown, no extra commentary, no code fences — so it can be applied directly to replace the note if the user chooses to.";

function assistantRequest(noteHtml: string, history: Message[], question: string): ChatMessage[] {
  return [
    { role: "system", content: `${SYSTEM_INTRO}\n${noteHtml}\n${SYSTEM_RULES}` },
    ...history.map(({ role, content }) => ({ role, content })),
    { role: "user", content: question },
  ];
}

/** A small chat that rewrites the note; "Apply" hands an answer to the view, which replaces the note with it. */
export default function NoteChatPanel({ noteContent, onApply, onClose }: { noteContent: string; onApply: (html: string) => void; onClose: () => void }) {
  const { t } = useTranslation();
  const toast = useToast();
  const [messages, setMessages] = useState<Message[]>([]);
  const [input, setInput] = useState("");
  // The assistant message being streamed: state for the view, a reference for the stream's handlers,
  // which may run before the view has re-rendered.
  const [answering, setAnsweringState] = useState<string | null>(null);
  const answeringNow = useRef<string | null>(null);
  const setAnswering = (id: string | null) => {
    answeringNow.current = id;
    setAnsweringState(id);
  };
  const streaming = answering !== null;

  const fail = (error: unknown) => toast.error(t(...mapChatError(error)));
  useBridgeListener(chatApi.onChunk, (piece) => {
    const id = answeringNow.current;
    if (!id || typeof piece !== "string") return;
    setMessages((list) => list.map((m) => (m.id === id ? { ...m, content: m.content + piece } : m)));
  });
  useBridgeListener(chatApi.onEnd, (end) => {
    if (!answeringNow.current) return;
    setAnswering(null);
    if (!end?.success) fail(end?.error ?? "");
  });

  const send = async () => {
    const question = input.trim();
    if (!question || streaming) return;
    setInput("");
    trackEvent("notes.ai_chat_used", { turnCount: messages.length });
    const history = messages;
    const answerId = crypto.randomUUID();
    setMessages([...history, { id: crypto.randomUUID(), role: "user", content: question }, { id: answerId, role: "assistant", content: "" }]);
    setAnswering(answerId);
    try {
      const { token } = await authApi.getAuthState();
      if (!token) throw new Error("Not authenticated");
      await chatApi.streamChat(assistantRequest(noteContent, history, question), token);
    } catch (error) {
      logger.error("❌ The note assistant could not start:", { error });
      setAnswering(null);
      trackEvent("notes.ai_chat_failed");
      fail(error);
    }
  };

  return (
    <section data-testid="note-assistant" className="no-drag fixed bottom-4 right-4 z-40 flex h-[360px] w-[min(384px,calc(100vw-16px))] flex-col overflow-hidden rounded-2xl border border-[var(--theme-border)] bg-[var(--theme-background)] text-[var(--theme-text)] shadow-2xl">
      <header className="flex items-center gap-2 border-b border-[var(--theme-border)] px-3 py-2 text-sm font-medium">
        <Sparkles className={cn("h-4 w-4 text-[var(--theme-primary)]", streaming && "animate-pulse")} aria-hidden />
        <span className="flex-1">{t("notes", "improve_with_ai", "Improve with AI")}</span>
        <button type="button" title={t("notes", "cancel", "Cancel")} aria-label={t("notes", "cancel", "Cancel")} onClick={onClose} className="rounded p-1 hover:bg-[var(--theme-bg-hover)]">
          <X className="h-4 w-4" aria-hidden />
        </button>
      </header>
      <StickyScroll className="min-h-0 flex-1 px-3 py-2 text-xs">
        {messages.length === 0 && <p className="py-6 text-center text-[var(--theme-text-muted)]">{t("notes", "improve_instruction_label", "How should the note be improved?")}</p>}
        {messages.map((m) => (
          <div key={m.id} className={cn("my-1.5 flex flex-col", m.role === "user" ? "items-end" : "items-start")}>
            <div data-testid={`assistant-${m.role}`} className={cn("max-w-[85%] whitespace-pre-wrap rounded-2xl px-3 py-2",
              m.role === "user" ? "bg-[var(--button-pill-active-bg)] text-[var(--button-pill-active-fg)]" : "bg-[var(--theme-muted)]")}>
              {m.content || (m.role === "assistant" && answering === m.id ? "…" : "")}
            </div>
            {m.role === "assistant" && m.content && answering !== m.id && (
              <button type="button" data-testid="assistant-apply" onClick={() => onApply(m.content)}
                className="mt-1 rounded-full bg-[var(--theme-primary)] px-2.5 py-0.5 text-[11px] font-medium text-white">{t("notes", "apply_suggestion", "Apply")}</button>
            )}
          </div>
        ))}
      </StickyScroll>
      <form className="flex items-end gap-2 border-t border-[var(--theme-border)] p-2" onSubmit={(e) => (e.preventDefault(), void send())}>
        <textarea data-testid="assistant-input" rows={2} autoFocus value={input} onChange={(e) => setInput(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === "Enter" && !e.shiftKey) { e.preventDefault(); void send(); }
            // Escape stays in the assistant: it never leaves the note or drops the conversation.
            if (e.key === "Escape") e.preventDefault();
          }}
          placeholder={t("notes", "improve_instruction_placeholder", "")} className="min-w-0 flex-1 resize-none rounded-xl bg-[var(--theme-muted)] px-2 py-1.5 text-xs outline-none" />
        <button type="submit" disabled={streaming || !input.trim()} title={t("notes", "send", "Send")} aria-label={t("notes", "send", "Send")}
          className="rounded-full bg-[var(--button-pill-active-bg)] p-2 text-[var(--button-pill-active-fg)] disabled:opacity-40"><Send className="h-3.5 w-3.5" aria-hidden /></button>
      </form>
    </section>
  );
}
