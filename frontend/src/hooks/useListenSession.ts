import { useCallback, useRef, useState } from "react";
import { authApi } from "../bridge/api/authApi";
import { permissionsApi } from "../bridge/api/permissionsApi";
import { realtimeApi } from "../bridge/api/realtimeApi";
import { useToast } from "../components/ui/toast/toastContext";
import { useTranslation } from "../i18n/useTranslation";
import { trackEvent } from "../lib/analytics";
import { failureMessage } from "../lib/failure";
import { displayIntensity, LEVEL_PROPERTY, LINUX_TEXTS, mapListenStartError, smoothLevel, startFailureText, type Text } from "../lib/listen/listenModel";
import { entriesOf, makeTranscriptEntry, type TranscriptEntry } from "../lib/listen/transcript";
import { logger } from "../lib/logger";
import { useSettingsStore } from "../stores/settingsStore";
import { useAudioHealthToasts } from "./useAudioHealthToasts";
import { useBridgeListener } from "./useBridgeListener";
import { useListenAnswer } from "./useListenAnswer";
import { useLiveSessionOnLoad } from "./useLiveSessionOnLoad";
import { useSessionClock } from "./useSessionClock";
import { useSessionConversation } from "./useSessionConversation";
import { useSessionNote } from "./useSessionNote";

/**
 * The live session of the Listen view: start, stop, pause and the native side's session events; the
 * answer, the clock, the stored conversation, the note and the audio-health toasts have hooks of their own.
 */
export function useListenSession(onRefit: (delayMs: number) => void) {
  const { t } = useTranslation();
  const tx = useCallback((text: Text) => t(text[0], text[1], text[2]), [t]);
  const toast = useToast();
  const audioSource = useSettingsStore((s) => s.audioSource);
  const setAudioSource = useSettingsStore((s) => s.setAudioSource);
  const sessionConversation = useSessionConversation();
  // Until the page knows whether it loaded mid-session, a finished answer waits: the running session's record
  // then holds it too, and the resumed conversation stores it from there.
  const answeredEarly = useRef<[string, string][] | null>([]);
  const answer = useListenAnswer({
    tx, onRefit,
    onAnswered: (q, a) => (answeredEarly.current ? answeredEarly.current.push([q, a]) : void sessionConversation.storePair(q, a)),
  });
  const sessionClock = useSessionClock();
  const makeNote = useSessionNote();

  const [isListening, setListening] = useState(false);
  const [isStarting, setStarting] = useState(false);
  const [isPaused, setPaused] = useState(false);

  const starting = useRef(false);
  // Set when the view is closed while a start is still on its way: the session it opens is stopped at once.
  const endWhenStarted = useRef(false);
  // The whole transcript of the session, for its note; no view shows it, so it is not state.
  const transcriptRef = useRef<TranscriptEntry[]>([]);
  const listeningRef = useRef(false);
  const pausedRef = useRef(false);
  // The smoothed level goes to the meter as one style property, not as state: a render of the whole view
  // for each level, several a second, made more garbage than all the rest of the view.
  const level = useRef(0);
  const meter = useRef<HTMLElement | null>(null);
  const drawLevel = useCallback(() => {
    meter.current?.style.setProperty(LEVEL_PROPERTY, String(displayIntensity(level.current, listeningRef.current && !pausedRef.current)));
  }, []);
  const levelMeter = useCallback((element: HTMLElement | null) => {
    meter.current = element;
    drawLevel();
  }, [drawLevel]);
  const { start: startClock, stop: stopClock, takeEnded } = sessionClock;

  const becomeListening = useCallback((on: boolean, startedAt?: number) => {
    if (on === listeningRef.current) return;
    listeningRef.current = on;
    setListening(on);
    if (on) {
      startClock(startedAt);
    } else {
      // The ended clock is kept for the session note, which is asked for only once the native side reports the end.
      stopClock();
      level.current = 0;
      drawLevel();
    }
  }, [startClock, stopClock, drawLevel]);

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
        // No input source, or no sound server: the native side could not capture the microphone.
        if ((status === "restricted" || status === "device-not-found") && audioSource !== "system") {
          trackEvent("listen.session_start_failed", { stage: "no_microphone", audioSource });
          toast.warning(tx(LINUX_TEXTS.noMicrophone), 9000, {
            label: tx(LINUX_TEXTS.useSystemAudio),
            onClick: () => void setAudioSource("system"),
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
  }, [audioSource, becomeListening, setAudioSource, t, toast, tx]);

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
      drawLevel();
    } catch (error) {
      logger.error("❌ Failed to toggle pause:", { error });
    }
  }, [drawLevel]);

  // Loaded while a session runs: the session goes on here with what was said and answered before.
  useLiveSessionOnLoad((session) => {
    const early = answeredEarly.current ?? [];
    answeredEarly.current = null;
    if (!session) {
      for (const [q, a] of early) void sessionConversation.storePair(q, a);
      return;
    }
    transcriptRef.current = entriesOf(session.transcript);
    becomeListening(true, session.startedAt);
    pausedRef.current = session.paused;
    setPaused(session.paused);
    answer.restore(session);
    void sessionConversation.resume(session);
    onRefit(100);
  });
  useBridgeListener(realtimeApi.onConnected, () => {
    answer.clear();
    becomeListening(true);
    transcriptRef.current = [];
    sessionConversation.startNew();
  });
  useBridgeListener(realtimeApi.onDisconnected, () => {
    answer.clear();
    if (listeningRef.current) becomeListening(false);
    pausedRef.current = false;
    setPaused(false);
    void makeNote(transcriptRef.current, takeEnded());
  });
  useBridgeListener(realtimeApi.onTranscriptFinal, (p) => {
    transcriptRef.current.push(makeTranscriptEntry(p.text));
    onRefit(100);
  });
  useBridgeListener(realtimeApi.onMicLevel, (v) => {
    if (!listeningRef.current || pausedRef.current) return;
    level.current = smoothLevel(level.current, v);
    drawLevel();
  });
  useAudioHealthToasts();

  const { isAnswering, currentQuestion, currentAnswer } = answer;
  const { sessionStartedAt, elapsedSeconds } = sessionClock;
  return {
    isListening, isStarting, isPaused, isAnswering, currentQuestion, currentAnswer, sessionStartedAt,
    elapsedSeconds, levelMeter, startListening, stopListening, endSession, togglePause,
  };
}
