import { useCallback, useEffect, useRef, useState } from "react";
import { chatApi, type ChatEnd } from "../bridge/api/chatApi";
import { realtimeApi } from "../bridge/api/realtimeApi";
import { useTranslation } from "../i18n/useTranslation";
import { trackEvent } from "../lib/analytics";
import { mapChatError } from "../lib/chat/chatErrors";
import { asModelChoice, resolveModel } from "../lib/chat/chatModels";
import { askRequest, assistantEntryId, listenSystemMessage, userEntryId, type ChatEntry, type ListenContext } from "../lib/chat/chatRequest";
import type { PageConversation } from "../lib/conversations";
import { logger } from "../lib/logger";
import { selectedModelFor } from "../stores/selectedModels";
import { settingsStore } from "../stores/settingsStore";
import { entriesOf, sessionToken, startChatStream } from "./chatStream";
import { useBridgeListener } from "./useBridgeListener";
import { useChatConversation } from "./useChatConversation";

export type AskChat = ReturnType<typeof useAskChat>;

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
  // Chunks count only while this page's own request is open.
  const open = useRef(false);
  const streamed = useRef("");
  const latest = useRef({ messages, streamingText, isChatting, includeListenContext, input });
  useEffect(() => {
    latest.current = { messages, streamingText, isChatting, includeListenContext, input };
  });

  const showText = (text: string) => {
    streamed.current = text;
    setStreamingText(text);
  };

  useBridgeListener(chatApi.onChunk, (piece) => {
    if (!open.current || typeof piece !== "string") return;
    showText(streamed.current + piece);
  });
  useBridgeListener(chatApi.onEnd, (end: ChatEnd) => {
    if (!open.current) return;
    open.current = false;
    setIsChatting(false);
    trackEvent("ask.response.end", {
      reason: end?.success === false ? "error" : "complete", hasUsage: Boolean(end?.usage),
      model: end?.model ?? "unknown", provider: end?.provider ?? "openai",
    });
    if (end?.success === false) return showText(t(...mapChatError(end.error)));
    const reply = streamed.current.trim();
    if (!reply) return;
    const entry: ChatEntry = {
      id: assistantEntryId(), content: reply, from: "assistant", timestamp: new Date(),
      metadata: { tokensUsed: end?.usage?.total_tokens, model: end?.model ?? undefined },
    };
    setMessages((list) => [...list, entry]);
    showText("");
    void conversation.addAssistant(entry);
  });

  const handleSendText = useCallback(async (includeContext?: boolean, text?: string) => {
    const now = latest.current;
    const question = (text ?? now.input).trim();
    if (!question || now.isChatting) return;
    const withContext = includeContext ?? now.includeListenContext;
    const user: ChatEntry = { id: userEntryId(), content: question, from: "user", timestamp: new Date() };
    // An earlier error text stays in view as a reply, marked so that it is never sent to the model.
    const leftover: ChatEntry[] = now.streamingText
      ? [{ id: assistantEntryId(), content: now.streamingText, from: "assistant", timestamp: new Date(), failed: true }]
      : [];
    const history = [...now.messages, ...leftover, user];
    setMessages(history);
    setIsChatting(true);
    showText("");
    setInput("");
    conversation.addUser(user, history.length === 1);
    open.current = true;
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
      open.current = false;
      showText(t(...mapChatError(error)));
      setIsChatting(false);
      setInput(question);
    }
  }, [conversation, t]);

  const loadConversation = useCallback((c: PageConversation) => {
    setMessages(entriesOf(c));
    conversation.adopt(c.id);
    showText("");
    setInput("");
  }, [conversation]);

  return {
    input, setInput, streamingText, isChatting, messages, includeListenContext, setIncludeListenContext,
    conversationId: conversation.id, handleSendText, loadConversation,
  };
}
