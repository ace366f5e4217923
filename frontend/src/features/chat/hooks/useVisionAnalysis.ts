import { useCallback, useEffect, useRef, useState } from "react";
import { captureApi, chatApi, type ChatEnd } from "../../../bridge/api/chatApi";
import { currentWindowApi } from "../../../bridge/api/currentWindowApi";
import { permissionsApi } from "../../../bridge/api/permissionsApi";
import { realtimeApi } from "../../../bridge/api/realtimeApi";
import { windowApi } from "../../../bridge/api/windowApi";
import { useTranslation } from "../../../i18n/useTranslation";
import { trackEvent } from "../../../lib/analytics";
import { mapVisionError } from "../model/chatErrors";
import { userEntryId } from "../model/chatRequest";
import { checkImageDataUrl, DEFAULT_VISION_PROMPT, SCREEN_CONTEXT_LIMIT } from "../model/visionImage";
import { claimTicket, COMPLETED, releaseTicket, requestKey, TICKET_EXPIRY_MS } from "../model/visionTicket";
import { logger } from "../../../lib/logger";
import { readItem, removeItem, sessionStore, STORAGE_KEYS, writeItem } from "../../../lib/storage";
import { useBridgeListener } from "../../../hooks/useBridgeListener";
import { useChatConversation, type ChatConversation } from "./useChatConversation";
import { sessionToken } from "../services/chatStream";

/** "refused": a ticket, the lock or a running analysis kept it from starting. */
export type AnalysisOutcome = "refused" | "no-permission" | "done";

export type VisionAnalysis = {
  answer: string;
  isCapturing: boolean;
  isAnalyzing: boolean;
  /** The window is on screen: the only time a capture may be taken. */
  isShown: boolean;
  /** Runs an analysis (default prompt unless one is given) to its end. */
  analyze(prompt?: string): Promise<AnalysisOutcome>;
  reset(): void;
  conversation: ChatConversation;
};

/** The screen analysis of the Vision window ("context"). */
export function useVisionAnalysis(): VisionAnalysis {
  const { t } = useTranslation();
  const [answer, setAnswer] = useState(() => readItem(STORAGE_KEYS.visionLastResponse) ?? "");
  const [isCapturing, setIsCapturing] = useState(false);
  const [isAnalyzing, setIsAnalyzing] = useState(false);
  const [isShown, setIsShown] = useState(false);
  const conversation = useChatConversation("vision", "Vision");
  const running = useRef(false);
  const shownNow = useRef(false);
  // The stream ended in failure: its text is our error text, never an analysis to pass on.
  const failedEnd = useRef(false);
  const streaming = useRef(false);
  const text = useRef("");
  const busy = useRef({ isCapturing, isAnalyzing });
  useEffect(() => {
    busy.current = { isCapturing, isAnalyzing };
  });

  const show = (next: string) => {
    text.current = next;
    setAnswer(next);
  };
  useEffect(() => {
    if (answer) writeItem(STORAGE_KEYS.visionLastResponse, answer);
  }, [answer]);

  // Shown or hidden: a hidden page keeps nothing of the screen and never captures it.
  useEffect(() => {
    currentWindowApi.isVisible().then((visible) => {
      if (!visible) return;
      shownNow.current = true;
      setIsShown(true);
    }, (error: unknown) =>
      logger.error("❌ Failed to read the Vision window's visibility:", { error }));
  }, []);
  useBridgeListener(windowApi.onWindowVisibilityChanged, (p) => {
    if (p?.window !== "context") return;
    shownNow.current = p.visible === true;
    setIsShown(shownNow.current);
    if (p.visible) return;
    // What the hidden window was still receiving of its analysis is dropped with the rest.
    streaming.current = false;
    show("");
    conversation.adopt(null);
    removeItem(STORAGE_KEYS.visionLastResponse);
  });

  useBridgeListener(chatApi.onChunk, (piece) => {
    if (!streaming.current || typeof piece !== "string") return;
    show(text.current + piece);
  });
  useBridgeListener(chatApi.onEnd, (end: ChatEnd) => {
    if (!streaming.current) return;
    streaming.current = false;
    setIsAnalyzing(false);
    if (end?.success === false) {
      failedEnd.current = true;
      show(t(...mapVisionError(end.error)));
      trackEvent("vision.analysis_completed", { reason: "error" });
    } else {
      trackEvent("vision.analysis_completed", { reason: "complete", responseLength: text.current.length });
    }
  });

  const analyze = useCallback(async (prompt?: string): Promise<AnalysisOutcome> => {
    if (!shownNow.current) return "refused";
    const ticket = claimTicket(sessionStore, running.current || busy.current.isCapturing || busy.current.isAnalyzing);
    if (!ticket) return "refused";
    running.current = true;
    // The ticket expires for pages that went away mid-analysis; this page stays marked running until its
    // own analysis ends, so a slow stream is never joined by a second one.
    const expiry = setTimeout(() => releaseTicket(sessionStore, ticket), TICKET_EXPIRY_MS);
    show("");
    removeItem(STORAGE_KEYS.visionLastResponse);
    setIsCapturing(true);
    // Asked for beside the capture and awaited after it, where its failure is reported: until then a
    // rejection must not count as unhandled.
    const token = sessionToken();
    token.catch(() => undefined);
    try {
      const status = await permissionsApi.getStatus();
      if (status?.screen !== "granted") {
        setIsCapturing(false);
        trackEvent("vision.analysis_failed", { stage: "permission" });
        return "no-permission";
      }
      const image = await captureApi.captureScreen();
      const refused = checkImageDataUrl(image);
      if (refused) throw new Error(refused);
      trackEvent("vision.capture_analyze_started", { isFollowUpPrompt: prompt !== undefined });
      const key = requestKey();
      if (sessionStore.has(key)) {
        setIsCapturing(false);
        return "done";
      }
      sessionStore.set(key, "SENDING");
      // Without a session the attempt ends here, before a conversation is made for its prompt.
      const auth = await token;
      const question = prompt ?? DEFAULT_VISION_PROMPT;
      const into = conversation.addUser({ id: userEntryId(), content: question, from: "user", timestamp: new Date() }, false);
      text.current = "";
      failedEnd.current = false;
      // Capturing hands over to analysing in one step: the view never sees a gap where nothing runs.
      setIsCapturing(false);
      setIsAnalyzing(true);
      streaming.current = true;
      await chatApi.streamVisionChat(question, image, auth);
      streaming.current = false;
      setIsAnalyzing(false);
      sessionStore.set(key, COMPLETED);
      const result = failedEnd.current ? "" : text.current.trim();
      if (result) {
        realtimeApi.updateListenContext({ screenContext: result.slice(0, SCREEN_CONTEXT_LIMIT) }).catch((error: unknown) =>
          logger.error("screenContext push to Listen failed (non-blocking)", { error }));
        void conversation.addAssistant(into, { id: `assistant-${Date.now()}`, content: result, from: "assistant", timestamp: new Date() });
      }
      return "done";
    } catch (error) {
      logger.error("❌ Vision analysis failed:", { error });
      streaming.current = false;
      setIsCapturing(false);
      setIsAnalyzing(false);
      trackEvent("vision.analysis_failed", { stage: "capture_or_stream" });
      show(t(...mapVisionError(error)));
      return "done";
    } finally {
      clearTimeout(expiry);
      running.current = false;
      releaseTicket(sessionStore, ticket);
    }
  }, [conversation, t]);

  const reset = useCallback(() => {
    show("");
    removeItem(STORAGE_KEYS.visionLastResponse);
  }, []);

  return { answer, isCapturing, isAnalyzing, isShown, analyze, reset, conversation };
}
