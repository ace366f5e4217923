import { Plus, Send } from "lucide-react";
import { useRef, useState, type ReactNode } from "react";
import { authApi } from "../../../bridge/api/authApi";
import { chatApi } from "../../../bridge/api/chatApi";
import { realtimeApi } from "../../../bridge/api/realtimeApi";
import { useBridgeListener } from "../../../hooks/useBridgeListener";
import { useTranslation } from "../../../i18n/useTranslation";
import { parseSetupReply, replyContent, setupRequest, streamingDisplay, type SetupMessage } from "../../../lib/listen/setupChat";
import { isComposing } from "../../../lib/composition";
import { logger } from "../../../lib/logger";
import { failureMessage } from "../../../lib/failure";
import { StickyScroll } from "../../ui/StickyScroll";
import { useToast } from "../../ui/toast/toastContext";
import { cn } from "../../ui/cn";


async function streamWithRefresh(messages: ReturnType<typeof setupRequest>, token: string): Promise<void> {
  try {
    await chatApi.streamChat(messages, token);
  } catch (error) {
    if (!/401|unauthorized/i.test(failureMessage(error))) throw error;
    const fresh = await authApi.refreshToken(token);
    await authApi.saveToken(fresh);
    await chatApi.streamChat(messages, fresh);
  }
}

type Attachments = { chips: ReactNode; disabled: boolean; onAdd: () => void };

/** The guided chat that builds the Listen context; "Apply" stores the summary it produced. */
export function ContextSetupChat({ documentText, attachments, onSent }: { documentText: string | null; attachments: Attachments; onSent: () => void }) {
  const { t } = useTranslation();
  const toast = useToast();
  // The welcome is read in the interface language of the moment, so a change of language reaches it too.
  const [welcomedAt] = useState(Date.now);
  const [said, setSaid] = useState<SetupMessage[]>([]);
  const welcome: SetupMessage = {
    id: "context-setup-welcome", from: "assistant", timestamp: welcomedAt,
    content: t("listen", "context.chat_welcome", "Share anything that could help me prepare you for this interview. I’ll ask only if something important is missing."),
  };
  const messages = [welcome, ...said];
  const [input, setInput] = useState("");
  const [streamed, setStreamed] = useState("");
  const [busy, setBusy] = useState(false);
  const [choices, setChoices] = useState<string[]>([]);
  const [ready, setReady] = useState<string | null>(null);
  const open = useRef(false);
  const full = useRef("");

  const say = (from: SetupMessage["from"], content: string) =>
    setSaid((list) => [...list, { id: `context-${from}-${Date.now()}`, from, content, timestamp: Date.now() }]);

  useBridgeListener(chatApi.onChunk, (piece) => {
    if (!open.current || typeof piece !== "string") return;
    full.current += piece;
    setStreamed(streamingDisplay(full.current));
  });
  useBridgeListener(chatApi.onEnd, (end) => {
    if (!open.current) return;
    open.current = false;
    setBusy(false);
    if (end?.success === false) return setStreamed(end.error || t("listen", "context.reply_failed", "Something went wrong. Please try again."));
    const reply = parseSetupReply(full.current);
    if (!reply) return setStreamed(t("listen", "context.reply_unreadable", "I could not understand that response. Please try again."));
    setStreamed("");
    say("assistant", replyContent(reply));
    setChoices(reply.choices);
    setReady(reply.status === "ready" && reply.context?.trim() ? reply.context.trim() : null);
  });

  const send = async () => {
    const text = input.trim();
    if (!text || busy) return;
    const request = setupRequest(messages, text, documentText);
    say("user", text);
    setInput("");
    onSent();
    setChoices([]);
    setReady(null);
    setStreamed("");
    full.current = "";
    setBusy(true);
    open.current = true;
    try {
      const auth = await authApi.getAuthState();
      if (!auth?.token) throw "Authentication required";
      await streamWithRefresh(request, auth.token);
    } catch (error) {
      open.current = false;
      setBusy(false);
      setStreamed(failureMessage(error) || t("listen", "context.send_failed", "Unable to send message."));
    }
  };

  const apply = async () => {
    if (!ready) return;
    try {
      await realtimeApi.updateListenContext({ description: ready });
      toast.success(t("listen", "context.apply_button", "Apply"));
    } catch (error) {
      logger.error("❌ Context update failed:", { error });
      toast.error(t("listen", "context_update_failed", "Context update failed"));
    }
  };

  return (
    <div data-testid="context-setup-chat" className="flex min-h-0 flex-1 flex-col gap-2">
      <StickyScroll className="flex-1" testId="setup-messages">
      <ol className="flex flex-col gap-2">
        {messages.map((m) => (
          <li key={m.id} className={cn("max-w-[90%] whitespace-pre-wrap rounded-xl px-3 py-2 text-sm", m.from === "user" ? "self-end bg-[var(--theme-muted)]" : "self-start bg-[var(--theme-bg-hover)]")}>
            {m.content}
          </li>
        ))}
        {streamed && <li data-testid="setup-streamed" className="self-start whitespace-pre-wrap rounded-xl bg-[var(--theme-bg-hover)] px-3 py-2 text-sm">{streamed}</li>}
        {busy && !streamed && (
          <li data-testid="setup-pending" role="status" aria-label={t("common", "thinking", "Thinking...")}
            className="flex gap-1 self-start rounded-xl bg-[var(--theme-bg-hover)] px-3 py-3">
            {[0, 150, 300].map((delay) => (
              <span key={delay} className="h-1.5 w-1.5 animate-bounce rounded-full bg-[var(--theme-text-muted)]" style={{ animationDelay: `${delay}ms` }} />
            ))}
          </li>
        )}
      </ol>
      </StickyScroll>
      {choices.length > 0 && (
        <div className="flex flex-wrap gap-1">
          {choices.map((c) => (
            <button key={c} type="button" className="no-drag rounded-full border border-[var(--theme-border)] px-2 py-0.5 text-xs" onClick={() => setInput(c)}>{c}</button>
          ))}
        </div>
      )}
      {attachments.chips}
      <div className="flex items-center gap-1 rounded-xl bg-[var(--theme-muted)] px-2 py-1">
        <button type="button" data-testid="context-add-attachment" disabled={attachments.disabled} onClick={attachments.onAdd}
          title={t("listen", "context.add_attachment", "Add attachment")} aria-label={t("listen", "context.add_attachment", "Add attachment")}
          className="no-drag rounded-full p-1 hover:bg-[var(--theme-bg-hover)] disabled:opacity-40">
          <Plus className="h-4 w-4" aria-hidden />
        </button>
        <input value={input} onChange={(e) => setInput(e.target.value)} onKeyDown={(e) => e.key === "Enter" && !isComposing(e) && void send()}
          placeholder={t("listen", "context.setup_placeholder", "Let's prepare for this interview or meeting together…")}
          className="no-drag min-w-0 flex-1 bg-transparent text-sm outline-none" />
        {ready && (
          <button type="button" data-testid="setup-apply" className="no-drag rounded-full bg-[var(--button-pill-active-bg)] px-2 py-0.5 text-xs text-[var(--button-pill-active-fg)]" onClick={() => void apply()}>
            {t("listen", "context.apply_button", "Apply")}
          </button>
        )}
        <button type="button" aria-label={t("chat", "send", "Send")} disabled={busy || !input.trim()} className="no-drag p-1 disabled:opacity-40" onClick={() => void send()}>
          <Send className="h-4 w-4" aria-hidden />
        </button>
      </div>
    </div>
  );
}
