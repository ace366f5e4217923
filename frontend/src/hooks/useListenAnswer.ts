import { useCallback, useEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { realtimeApi } from "../bridge/api/realtimeApi";
import { coalescePerFrame } from "../lib/frameCoalescer";
import { mapListenAnswerError, type Text } from "../lib/listen/listenModel";
import { useBridgeListener } from "./useBridgeListener";

/**
 * The detected question and its streamed answer. Chunks come faster than frames: the first of a frame is
 * committed at once, later ones wait for the next frame, where only the newest is committed, right before
 * that frame paints. A finished answer goes to `onAnswered`.
 */
export function useListenAnswer({ tx, onRefit, onAnswered }: {
  tx: (text: Text) => string;
  onRefit: (delayMs: number) => void;
  onAnswered: (question: string, answer: string) => void;
}) {
  const [isAnswering, setAnswering] = useState(false);
  const [currentQuestion, setQuestion] = useState("");
  const [currentAnswer, setAnswer] = useState("");
  const onRefitRef = useRef(onRefit);
  useEffect(() => {
    onRefitRef.current = onRefit;
  });
  const chunks = useRef<ReturnType<typeof coalescePerFrame<string>> | null>(null);
  chunks.current ??= coalescePerFrame<string>((shown) => {
    flushSync(() => setAnswer(shown));
    onRefitRef.current(50);
  }, { leading: true });
  const dropChunk = useCallback(() => chunks.current!.cancel(), []);
  useEffect(() => () => void chunks.current?.cancel(), []);

  /** A new session, or its end: nothing asked, nothing answered. */
  const clear = useCallback(() => {
    dropChunk();
    setAnswering(false);
    setQuestion("");
    setAnswer("");
  }, [dropChunk]);

  /** The question and answer on screen when the page loaded mid-session. */
  const restore = useCallback((shown: { question: string; answer: string; answering: boolean }) => {
    dropChunk();
    setQuestion(shown.question);
    setAnswer(shown.answer);
    setAnswering(shown.answering);
  }, [dropChunk]);

  useBridgeListener(realtimeApi.onQuestionPromoted, (p) => {
    dropChunk();
    setQuestion(p.question);
    setAnswer("");
  });
  useBridgeListener(realtimeApi.onAnswerStart, (p) => {
    dropChunk();
    setQuestion(p.question);
    setAnswer("");
    setAnswering(true);
    onRefit(100);
  });
  useBridgeListener(realtimeApi.onAnswerChunk, (p) => chunks.current!.push(p.accumulated));
  useBridgeListener(realtimeApi.onAnswerEnd, (p) => {
    // The text streamed so far stays shown when the end carries no answer.
    const pending = dropChunk();
    if (pending !== null) setAnswer(pending);
    if (p.answer.trim()) {
      setAnswer(p.answer);
      onAnswered(p.question, p.answer);
    }
    setAnswering(false);
    onRefit(100);
  });
  useBridgeListener(realtimeApi.onAnswerError, (message) => {
    dropChunk();
    setAnswer(tx(mapListenAnswerError(message)));
    setAnswering(false);
  });
  useBridgeListener(realtimeApi.onAnswerInterrupted, () => setAnswering(false));

  return { isAnswering, currentQuestion, currentAnswer, clear, restore };
}
