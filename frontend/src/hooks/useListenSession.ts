import { useCallback, useEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { authApi } from "../bridge/api/authApi";
import { notesApi } from "../bridge/api/notesApi";
import { permissionsApi } from "../bridge/api/permissionsApi";
import { realtimeApi } from "../bridge/api/realtimeApi";
import { useToast } from "../components/ui/toast/toastContext";
import { useTranslation } from "../i18n/useTranslation";
import { trackEvent } from "../lib/analytics";
import { LINUX_TEXTS, mapListenAnswerError, mapListenStartError, smoothLevel, startFailureText, type Text } from "../lib/listen/listenModel";
import { makeTranscriptEntry, transcriptText, type TranscriptEntry } from "../lib/listen/transcript";
import { coalescePerFrame } from "../lib/frameCoalescer";
import { logger } from "../lib/logger";
import { failureMessage } from "../lib/failure";
import { useSettingsStore } from "../stores/settingsStore";
import { useBridgeListener } from "./useBridgeListener";
import { useAudioHealthToasts } from "./useAudioHealthToasts";
import { useSessionConversation } from "./useSessionConversation";

type SessionClock = { startedAt: number; durationSec: number };



/** The live session of the Listen view: start/stop/pause, realtime events, stored Q&A and the session note. */
export function useListenSession(onRefit: (delayMs: number) => void) {
  const { t } = useTranslation();
  const tx = useCallback((text: Text) => t(text[0], text[1], text[2]), [t]);
  const toast = useToast();
  const audioSource = useSettingsStore((s) => s.audioSource);
  const sessionConversation = useSessionConversation();

  const [isListening, setListening] = useState(false);
  const [isStarting, setStarting] = useState(false);
  const [isPaused, setPaused] = useState(false);
  const [isAnswering, setAnswering] = useState(false);
  const [currentQuestion, setQuestion] = useState("");
  const [currentAnswer, setAnswer] = useState("");
  const [transcript, setTranscript] = useState<TranscriptEntry[]>([]);
  const [sessionStartedAt, setStartedAt] = useState<number | null>(null);
  const [elapsedSeconds, setElapsed] = useState(0);
  const [level, setLevel] = useState(0);
  const latestMetrics = useRef<Record<string, unknown> | null>(null);

  const onRefitRef = useRef(onRefit);
  useEffect(() => {
    onRefitRef.current = onRefit;
  });
  const starting = useRef(false);
  // Set when the view is closed while a start is still on its way: the session it opens is stopped at once.
  const endWhenStarted = useRef(false);
  const transcriptRef = useRef<TranscriptEntry[]>([]);
  const clock = useRef<SessionClock | null>(null);
  const endedClock = useRef<SessionClock | null>(null);
  const listeningRef = useRef(false);
  const pausedRef = useRef(false);
  // Answer chunks come faster than frames. The first of a frame is committed at once; later ones wait
  // for the next frame, where only the newest is committed, right before that frame paints.
  const chunks = useRef<ReturnType<typeof coalescePerFrame<string>> | null>(null);
  chunks.current ??= coalescePerFrame<string>((shown) => {
    flushSync(() => setAnswer(shown));
    onRefitRef.current(50);
  }, { leading: true });
  const dropChunk = useCallback(() => chunks.current!.cancel(), []);
  useEffect(() => () => void chunks.current?.cancel(), []);

  const becomeListening = useCallback((on: boolean) => {
    if (on === listeningRef.current) return;
    listeningRef.current = on;
    setListening(on);
    if (on) {
      const now = Date.now();
      clock.current = { startedAt: now, durationSec: 0 };
      endedClock.current = null;
      setStartedAt(now);
      setElapsed(0);
    } else {
      // Kept for the session note, which is asked for only once the native side reports the end.
      if (clock.current) endedClock.current = { ...clock.current, durationSec: Math.max(0, Math.floor((Date.now() - clock.current.startedAt) / 1000)) };
      clock.current = null;
      setStartedAt(null);
      setElapsed(0);
      setLevel(0);
    }
  }, []);

  useEffect(() => {
    if (!isListening || sessionStartedAt === null) return;
    const tick = () => setElapsed(Math.max(0, Math.floor((Date.now() - sessionStartedAt) / 1000)));
    tick();
    const timer = setInterval(tick, 1000);
    return () => clearInterval(timer);
  }, [isListening, sessionStartedAt]);

  const startListening = useCallback(async () => {
    if (starting.current) return;
    starting.current = true;
    setStarting(true);
    try {
      try {
        const status = await permissionsApi.getMicrophoneStatus();
        if (status === "denied") {
          trackEvent("listen.session_start_failed", { stage: "mic_permission", audioSource });
          toast.warning(tx(LINUX_TEXTS.micPermission), 9000, {
            label: t("errors", "listen_mic_permission_open_settings", "Open Settings"),
            onClick: () => void permissionsApi.openSettings("microphone").catch((e: unknown) => logger.error("❌ Failed to open settings:", { error: e })),
          });
          return;
        }
        if (status !== "granted") await permissionsApi.requestMicrophone();
      } catch (error) {
        logger.error("❌ Microphone permission check failed:", { error });
      }
      // On Linux the native side captures every source (microphone, monitor, mix); the page sends no audio.
      const auth = await authApi.getAuthState();
      if (!auth?.token) {
        toast.error(tx(["errors", "listen_signin_required", "You need to be signed in before using Listen."]));
        return;
      }
      try {
        await realtimeApi.startSession(auth.token, undefined, audioSource);
        if (endWhenStarted.current) {
          await realtimeApi.stopSession();
          return;
        }
      } catch (error) {
        trackEvent("listen.session_start_failed", { stage: "start_session", audioSource });
        toast.error(tx(mapListenStartError(failureMessage(error))));
        return;
      }
      becomeListening(true);
      trackEvent("listen.session_started", { audioSource });
    } catch (error) {
      logger.error("❌ Failed to start Listen:", { error });
      toast.error(tx(startFailureText(failureMessage(error))));
    } finally {
      starting.current = false;
      endWhenStarted.current = false;
      setStarting(false);
    }
  }, [audioSource, becomeListening, t, toast, tx]);

  const stopListening = useCallback(async () => {
    becomeListening(false);
    try {
      await realtimeApi.stopSession();
    } catch (error) {
      logger.error("❌ Failed to stop Listen:", { error });
    }
  }, [becomeListening]);

  /** Closing the view ends its session as Stop does; the note follows the native side's disconnect. */
  const endSession = useCallback(async () => {
    if (starting.current) endWhenStarted.current = true;
    if (listeningRef.current) await stopListening();
  }, [stopListening]);

  const togglePause = useCallback(async () => {
    try {
      if (pausedRef.current) {
        await realtimeApi.resume();
        pausedRef.current = false;
        setPaused(false);
      } else {
        await realtimeApi.pause();
        pausedRef.current = true;
        setPaused(true);
      }
    } catch (error) {
      logger.error("❌ Failed to toggle pause:", { error });
    }
  }, []);

  const requestNote = useCallback(async () => {
    const ended = endedClock.current ?? (clock.current
      ? { startedAt: clock.current.startedAt, durationSec: Math.floor((Date.now() - clock.current.startedAt) / 1000) }
      : null);
    endedClock.current = null;
    const entries = transcriptRef.current;
    const durationSec = ended?.durationSec ?? 0;
    trackEvent("listen.session_stopped", { durationSec, hadTranscript: entries.length > 0 });
    const text = transcriptText(entries);
    try {
      const auth = await authApi.getAuthState();
      if (!auth?.token || !text.trim()) return;
      await notesApi.generateNoteFromTranscript(text, auth.token, durationSec, ended?.startedAt as number);
      trackEvent("notes.created_auto", { transcriptLength: text.length });
    } catch (error) {
      trackEvent("notes.create_auto_failed");
      logger.error("❌ Failed to generate the session note:", { error });
    }
  }, []);

  useBridgeListener(realtimeApi.onConnected, () => {
    dropChunk();
    becomeListening(true);
    transcriptRef.current = [];
    setTranscript([]);
    setQuestion("");
    setAnswer("");
    sessionConversation.startNew();
  });
  useBridgeListener(realtimeApi.onDisconnected, () => {
    dropChunk();
    if (listeningRef.current) becomeListening(false);
    setAnswering(false);
    pausedRef.current = false;
    setPaused(false);
    setQuestion("");
    setAnswer("");
    void requestNote();
  });
  useBridgeListener(realtimeApi.onQuestionPromoted, (p) => {
    dropChunk();
    setQuestion(String(p?.question ?? ""));
    setAnswer("");
  });
  useBridgeListener(realtimeApi.onTranscriptFinal, (p) => {
    const entry = makeTranscriptEntry(String(p?.text ?? ""));
    transcriptRef.current = [...transcriptRef.current, entry];
    setTranscript(transcriptRef.current);
    onRefit(100);
  });
  useBridgeListener(realtimeApi.onAnswerStart, (p) => {
    dropChunk();
    setQuestion(String(p?.question ?? ""));
    setAnswer("");
    setAnswering(true);
    onRefit(100);
  });
  useBridgeListener(realtimeApi.onAnswerChunk, (p) => chunks.current!.push(String(p?.accumulated ?? "")));
  useBridgeListener(realtimeApi.onAnswerEnd, (p) => {
    // The text streamed so far stays shown when the end carries no answer.
    const pending = dropChunk();
    if (pending !== null) setAnswer(pending);
    const answer = typeof p?.answer === "string" ? p.answer : "";
    if (answer.trim()) {
      setAnswer(answer);
      void sessionConversation.storePair(String(p?.question ?? ""), answer);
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
  useBridgeListener(realtimeApi.onDebugMetrics, (m) => (latestMetrics.current = m));
  useBridgeListener(realtimeApi.onMicLevel, (v) => {
    if (!listeningRef.current || pausedRef.current || typeof v !== "number") return;
    setLevel((l) => smoothLevel(l, v));
  });
  useAudioHealthToasts();

  return {
    isListening, isStarting, isPaused, isAnswering, currentQuestion, currentAnswer, transcript, sessionStartedAt,
    elapsedSeconds, level, startListening, stopListening, endSession, togglePause,
  };
}
