import { useCallback, useEffect, useRef, useState } from "react";
import { chatApi, type ChatEnd } from "../../../bridge/api/chatApi";
import { realtimeApi } from "../../../bridge/api/realtimeApi";
import { useTranslation } from "../../../i18n/useTranslation";
import { trackEvent } from "../../../lib/analytics";
import { mapChatError } from "../model/chatErrors";
import { asModelChoice, resolveModel } from "../model/chatModels";
import { askRequest, assistantEntryId, listenSystemMessage, userEntryId, type ChatEntry, type ListenContext } from "../model/chatRequest";
import type { PageConversation } from "../../../lib/conversations";
import { logger } from "../../../lib/logger";
import { selectedModelFor } from "../../../stores/selectedModels";
import { settingsStore } from "../../../stores/settingsStore";
import { entriesOf, sessionToken, startChatStream } from "../services/chatStream";
import { useBridgeListener } from "../../../hooks/useBridgeListener";
import { useChatConversation, type ConversationBinding } from "./useChatConversation";

export type AskChat = ReturnType<typeof useAskChat>;

type ReplyInFlight = { text: string; into: ConversationBinding; shown: boolean };

async function listenSystem(): Promise<string | null> {
  try {
    const [context, transcript] = await Promise.all([realtimeApi.getListenContext(), realtimeApi.getRecentTranscript()]);
    return listenSystemMessage(context as ListenContext, Array.isArray(transcript) ? transcript : []);
  } catch (error) {
    logger.error("Failed to fetch Listen context for Ask (continuing without it)", { error });
    return null;
  }
}

/** Ask's text chat (window "input"). */
export function useAskChat() {
  const { t } = useTranslation();
  const [input, setInput] = useState("");
  const [streamingText, setStreamingText] = useState("");
  const [isChatting, setIsChatting] = useState(false);
  const [messages, setMessages] = useState<ChatEntry[]>([]);
  const [includeListenContext, setIncludeListenContext] = useState(true);
  const conversation = useChatConversation("ask", "Ask");
  // The reply in flight: its text, the conversation its question went into, and whether that
  // conversation is still the one on screen. Chunks count only while this page's own request is open.
  const flight = useRef<ReplyInFlight | null>(null);
  const latest = useRef({ messages, streamingText, isChatting, includeListenContext, input });
  useEffect(() => {
    latest.current = { messages, streamingText, isChatting, includeListenContext, input };
  });

  useBridgeListener(chatApi.onChunk, (piece) => {
    const reply = flight.current;
    if (!reply || typeof piece !== "string") return;
    reply.text += piece;
    if (reply.shown) setStreamingText(reply.text);
  });
  useBridgeListener(chatApi.onEnd, (end: ChatEnd) => {
    const reply = flight.current;
    if (!reply) return;
    flight.current = null;
    trackEvent("ask.response.end", {
      reason: end?.success === false ? "error" : "complete", hasUsage: Boolean(end?.usage),
      model: end?.model ?? "unknown", provider: end?.provider ?? "openai",
    });
    setIsChatting(false);
    if (end?.success === false) {
      if (reply.shown) setStreamingText(t(...mapChatError(end.error)));
      return;
    }
    const content = reply.text.trim();
    if (!content) return;
    const entry: ChatEntry = {
      id: assistantEntryId(), content, from: "assistant", timestamp: new Date(),
      metadata: { tokensUsed: end?.usage?.total_tokens, model: end?.model ?? undefined },
    };
    if (reply.shown) {
      setMessages((list) => [...list, entry]);
      setStreamingText("");
    }
    void conversation.addAssistant(reply.into, entry);
  });

  const handleSendText = useCallback(async (includeContext?: boolean, text?: string) => {
    const now = latest.current;
    const question = (text ?? now.input).trim();
    if (!question || now.isChatting || flight.current) return;
    const withContext = includeContext ?? now.includeListenContext;
    const user: ChatEntry = { id: userEntryId(), content: question, from: "user", timestamp: new Date() };
    // An earlier error text stays in view as a reply, marked so that it is never sent to the model.
    const leftover: ChatEntry[] = now.streamingText
      ? [{ id: assistantEntryId(), content: now.streamingText, from: "assistant", timestamp: new Date(), failed: true }]
      : [];
    const history = [...now.messages, ...leftover, user];
    setMessages(history);
    setIsChatting(true);
    setStreamingText("");
    setInput("");
    const reply: ReplyInFlight = { text: "", into: conversation.addUser(user, history.length === 1), shown: true };
    flight.current = reply;
    try {
      const system = withContext ? await listenSystem() : null;
      const request = askRequest(history, system);
      const resolved = resolveModel(asModelChoice(settingsStore.getState().askModelChoice), selectedModelFor("text"));
      const token = await sessionToken();
      trackEvent("ask.submit", {
        hasListenContext: system !== null, hasHistory: request.length - (system ? 1 : 0) > 1,
        provider: resolved.provider, model: resolved.model ?? null,
      });
      await startChatStream(request, token, resolved);
    } catch (error) {
      logger.error("❌ Ask request failed:", { error });
      trackEvent("ask.submit.failure", { stage: "request" });
      if (flight.current === reply) flight.current = null;
      setIsChatting(false);
      if (!reply.shown) return;
      setStreamingText(t(...mapChatError(error)));
      setInput(question);
    }
  }, [conversation, t]);

  const loadConversation = useCallback((c: PageConversation) => {
    // A reply still streaming goes on into the conversation that asked, out of sight; until it ends the
    // chat stays busy, since its events carry no request that a second stream could be told apart by.
    if (flight.current) flight.current.shown = false;
    setMessages(entriesOf(c));
    conversation.adopt(c.id);
    setStreamingText("");
    setInput("");
  }, [conversation]);

  return {
    input, setInput, streamingText, isChatting, messages, includeListenContext, setIncludeListenContext,
    conversationId: conversation.id, handleSendText, loadConversation,
  };
}
