import { useCallback, useRef, useState } from "react";
import { chatApi, type ChatEnd } from "../bridge/api/chatApi";
import { useTranslation } from "../i18n/useTranslation";
import { trackEvent } from "../lib/analytics";
import { mapChatError } from "../lib/chat/chatErrors";
import { asModelChoice, resolveModel } from "../lib/chat/chatModels";
import {
  assistantEntryId, VISION_ANALYSIS_INITIAL, VISION_ANALYSIS_INLINE, visionFollowUpRequest, type ChatEntry,
} from "../lib/chat/chatRequest";
import type { PageConversation } from "../lib/conversations";
import { logger } from "../lib/logger";
import { selectedModelFor } from "../stores/selectedModels";
import { settingsStore } from "../stores/settingsStore";
import { entriesOf, sessionToken, startChatStream } from "./chatStream";
import { useBridgeListener } from "./useBridgeListener";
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
  const open = useRef(false);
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
    if (open.current && typeof piece === "string") showText(streamed.current + piece);
  });
  useBridgeListener(chatApi.onEnd, (end: ChatEnd) => {
    if (!open.current) return;
    open.current = false;
    setIsChatting(false);
    if (end?.success === false) {
      return showText(end.error || t("errors", "reply_failed", "An error occurred."));
    }
    const reply = streamed.current.trim();
    if (!reply) return;
    const answer = entry("assistant", reply, assistantEntryId());
    setMessages((list) => [...list, answer]);
    showText("");
    void vision.conversation.addAssistant(answer);
  });

  const submit = useCallback(async () => {
    const question = input.trim();
    if (!question || vision.isCapturing || isChatting) return;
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
    vision.conversation.addUser(user, list.length === 1);
    const history = vision.answer.trim() && !list.some((m) => m.id === VISION_ANALYSIS_INITIAL)
      ? [entry("assistant", vision.answer, VISION_ANALYSIS_INLINE), ...list] : list;
    showText("");
    setIsChatting(true);
    open.current = true;
    try {
      const resolved = resolveModel(asModelChoice(settingsStore.getState().visionModelChoice), selectedModelFor("vision-response"));
      const request = visionFollowUpRequest(vision.answer, history);
      trackEvent("vision.followup_request", { provider: resolved.provider, model: resolved.model ?? null, hasInitialAnalysis: vision.answer.trim() !== "" });
      await startChatStream(request, await sessionToken(), resolved, "vision");
    } catch (error) {
      logger.error("❌ Vision follow-up failed:", { error });
      open.current = false;
      setIsChatting(false);
      showText(t(...mapChatError(error)));
      setInput(question);
    }
  }, [analyze, captureFirst, input, isChatting, messages, t, vision]);

  const clear = useCallback(() => {
    setMessages([]);
    showText("");
  }, []);
  const loadConversation = useCallback((c: PageConversation) => {
    setMessages(entriesOf(c));
    vision.conversation.adopt(c.id);
    showText("");
    setInput("");
  }, [vision.conversation]);

  return { input, setInput, messages, streamingText, isChatting, submit, clear, loadConversation };
}
