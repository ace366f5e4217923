import { useCallback, useRef, useState } from "react";
import { chatApi, type ChatEnd } from "../../../bridge/api/chatApi";
import { useTranslation } from "../../../i18n/useTranslation";
import { trackEvent } from "../../../lib/analytics";
import { mapChatError } from "../model/chatErrors";
import { asModelChoice, resolveModel } from "../model/chatModels";
import {
  assistantEntryId, VISION_ANALYSIS_INITIAL, VISION_ANALYSIS_INLINE, visionFollowUpRequest, type ChatEntry,
} from "../model/chatRequest";
import type { PageConversation } from "../../../lib/conversations";
import { logger } from "../../../lib/logger";
import { selectedModelFor } from "../../../stores/selectedModels";
import { settingsStore } from "../../../stores/settingsStore";
import { entriesOf, sessionToken, startChatStream } from "../services/chatStream";
import { useBridgeListener } from "../../../hooks/useBridgeListener";
import type { ConversationBinding } from "./useChatConversation";
import type { AnalysisOutcome, VisionAnalysis } from "./useVisionAnalysis";

const entry = (from: ChatEntry["from"], content: string, id: string, failed = false): ChatEntry =>
  ({ id, content, from, timestamp: new Date(), ...(failed ? { failed } : {}) });

/**
 * Questions about the analysed screen. With no analysis yet, `captureFirst` makes the question the prompt
 * of a fresh capture ("On question" mode); otherwise it is a text chat about the last analysis.
 */
export function useVisionFollowUp(vision: VisionAnalysis, analyze: (prompt?: string) => Promise<AnalysisOutcome>, captureFirst: boolean) {
  const { t } = useTranslation();
  const [input, setInput] = useState("");
  const [messages, setMessages] = useState<ChatEntry[]>([]);
  const [streamingText, setStreamingText] = useState("");
  const [isChatting, setIsChatting] = useState(false);
  // The reply in flight: its text, the conversation its question went into, and whether that
  // conversation is still the one on screen.
  const flight = useRef<{ text: string; into: ConversationBinding; shown: boolean } | null>(null);
  const streamed = useRef("");
  // The question that started the running capture ("On question" mode), shown above its answer.
  const [asked, setAsked] = useState<ChatEntry | null>(null);
  const showText = (text: string) => {
    streamed.current = text;
    setStreamingText(text);
  };

  // A new analysis discards the follow-ups; its end leaves the analysis as the first message.
  const running = vision.isCapturing || vision.isAnalyzing;
  const [seenRunning, setSeenRunning] = useState(running);
  if (seenRunning !== running) {
    setSeenRunning(running);
    if (running) {
      setMessages(asked ? [asked] : []);
      setStreamingText("");
    } else {
      setAsked(null);
      if (vision.answer.trim()) setMessages([...(asked ? [asked] : []), entry("assistant", vision.answer, VISION_ANALYSIS_INITIAL)]);
    }
  }

  useBridgeListener(chatApi.onChunk, (piece) => {
    const reply = flight.current;
    if (!reply || typeof piece !== "string") return;
    reply.text += piece;
    if (reply.shown) showText(reply.text);
  });
  useBridgeListener(chatApi.onEnd, (end: ChatEnd) => {
    const reply = flight.current;
    if (!reply) return;
    flight.current = null;
    setIsChatting(false);
    if (end?.success === false) {
      if (reply.shown) showText(end.error || t("errors", "reply_failed", "An error occurred."));
      return;
    }
    const content = reply.text.trim();
    if (!content) return;
    const answer = entry("assistant", content, assistantEntryId());
    if (reply.shown) {
      setMessages((list) => [...list, answer]);
      showText("");
    }
    void vision.conversation.addAssistant(reply.into, answer);
  });

  const submit = useCallback(async () => {
    const question = input.trim();
    if (!question || vision.isCapturing || isChatting || flight.current) return;
    setInput("");
    const user = entry("user", question, `user-${Date.now()}`);
    if (captureFirst && !vision.answer.trim() && !vision.isAnalyzing) {
      setAsked(user);
      if ((await analyze(question)) === "refused") {
        setAsked(null);
        setInput(question);
      }
      return;
    }
    const leftover = streamed.current ? [entry("assistant", streamed.current, assistantEntryId(), true)] : [];
    const list = [...messages, ...leftover, user];
    setMessages(list);
    trackEvent("vision.followup_submit", { hasInitialAnalysis: vision.answer.trim() !== "", historyLength: list.length });
    const into = vision.conversation.addUser(user, list.length === 1);
    const history = vision.answer.trim() && !list.some((m) => m.id === VISION_ANALYSIS_INITIAL)
      ? [entry("assistant", vision.answer, VISION_ANALYSIS_INLINE), ...list] : list;
    showText("");
    setIsChatting(true);
    const reply = { text: "", into, shown: true };
    flight.current = reply;
    try {
      const resolved = resolveModel(asModelChoice(settingsStore.getState().visionModelChoice), selectedModelFor("vision-response"));
      const request = visionFollowUpRequest(vision.answer, history);
      trackEvent("vision.followup_request", { provider: resolved.provider, model: resolved.model ?? null, hasInitialAnalysis: vision.answer.trim() !== "" });
      await startChatStream(request, await sessionToken(), resolved, "vision");
    } catch (error) {
      logger.error("❌ Vision follow-up failed:", { error });
      if (flight.current === reply) flight.current = null;
      setIsChatting(false);
      if (!reply.shown) return;
      showText(t(...mapChatError(error)));
      setInput(question);
    }
  }, [analyze, captureFirst, input, isChatting, messages, t, vision]);

  const clear = useCallback(() => {
    setMessages([]);
    showText("");
  }, []);
  const loadConversation = useCallback((c: PageConversation) => {
    // A reply still streaming goes on into the conversation that asked, out of sight; until it ends the
    // chat stays busy, since its events carry no request that a second stream could be told apart by.
    if (flight.current) flight.current.shown = false;
    setMessages(entriesOf(c));
    vision.conversation.adopt(c.id);
    showText("");
    setInput("");
  }, [vision.conversation]);

  return { input, setInput, messages, streamingText, isChatting, submit, clear, loadConversation };
}
