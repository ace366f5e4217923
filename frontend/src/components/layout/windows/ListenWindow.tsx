import { X } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { onEvent, sendEvent } from "../../../bridge/api/pageEventsApi";
import { realtimeApi } from "../../../bridge/api/realtimeApi";
import { windowApi, type WindowVisibility } from "../../../bridge/api/windowApi";
import { currentWindowApi } from "../../../bridge/api/currentWindowApi";
import { currentLogicalSize, resizeHeight } from "../../../bridge/windowSize";
import { useAutoResize } from "../../../hooks/useAutoResize";
import { useBridgeListener } from "../../../hooks/useBridgeListener";
import { useListenSession } from "../../../hooks/useListenSession";
import { useListenTranslation } from "../../../hooks/useListenTranslation";
import { useSuggestions } from "../../../hooks/useSuggestions";
import { useTranslation } from "../../../i18n/useTranslation";
import { parseTranslatedAnswer } from "../../../lib/listen/answerText";
import { CAPTURE_MODES, audioSourceCorrection, captureModeOf, parseAudioSourceOverride, targetName, type CaptureMode } from "../../../lib/listen/listenModel";
import { coalescePerFrame } from "../../../lib/frameCoalescer";
import { logFailure, logger } from "../../../lib/logger";
import { readItem, STORAGE_KEYS } from "../../../lib/storage";
import { useSettingsStore } from "../../../stores/settingsStore";
import { ListenAnswer, prepareAnswerCode } from "../../listen/ListenAnswer";
import { ListenBottomBar } from "../../listen/ListenBottomBar";
import { SuggestionsCarousel } from "../../listen/SuggestionsCarousel";
import { ResizeHandle } from "../../ui/ResizeHandle";
import { cn } from "../../ui/cn";
import { WindowTitlebar } from "../WindowTitlebar";
import type { ViewProps } from "./viewProps";

const readOverride = () => parseAudioSourceOverride(readItem(STORAGE_KEYS.listenAudioSourceOverride));
const onContextVisibility = (h: (p: { visible: boolean }) => void) => onEvent("listenrail:context-visibility", h);
const onCloseRequested = (h: (p: null) => void) => onEvent("listen:close-requested", h);

function useStatus(s: { isStarting: boolean; isPaused: boolean; isAnswering: boolean; isListening: boolean }) {
  const { t } = useTranslation();
  if (s.isStarting) return { text: t("listen", "starting", "Starting..."), tone: "bg-amber-400 animate-pulse" };
  if (s.isPaused) return { text: t("listen", "status_paused", "Paused"), tone: "bg-amber-400" };
  if (s.isAnswering) return { text: t("listen", "status_responding", "Vorn responding..."), tone: "bg-green-500 animate-pulse" };
  if (s.isListening) return { text: t("listen", "status_listening", "Vorn listening..."), tone: "bg-green-500 animate-pulse" };
  return { text: t("listen", "status_ready", "Ready"), tone: "bg-gray-400" };
}

export default function ListenWindow({ onClose }: ViewProps) {
  const { t } = useTranslation();
  const contentRef = useRef<HTMLDivElement>(null);
  const manualResize = useRef(false);
  const fitTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const fit = useCallback(async () => {
    if (manualResize.current || !contentRef.current) return;
    const target = Math.min(480, Math.max(400, 32 + contentRef.current.scrollHeight + 16));
    try {
      const { height } = await currentLogicalSize();
      if (Math.abs(height - target) > 5) await resizeHeight(target);
    } catch (error) {
      logger.error("❌ Listen fit failed:", { error });
    }
  }, []);
  const refit = useCallback((delayMs: number) => {
    if (fitTimer.current) clearTimeout(fitTimer.current);
    fitTimer.current = setTimeout(() => void fit(), delayMs);
  }, [fit]);
  useEffect(() => () => void (fitTimer.current && clearTimeout(fitTimer.current)), []);

  const session = useListenSession(refit);
  useEffect(() => {
    if (session.isListening) prepareAnswerCode();
  }, [session.isListening]);
  const translation = useListenTranslation(session.isListening);
  const { suggestions, isAnswering: suggestionsAnswering, isReadingMode, handleSuggestionClick } = useSuggestions();
  const audioSource = useSettingsStore((s) => s.audioSource);
  const setAudioSource = useSettingsStore((s) => s.setAudioSource);
  const [contextPanelVisible, setContextPanelVisible] = useState(false);
  const [hasListenContext, setHasListenContext] = useState(false);
  const [openDock, setOpenDock] = useState<Record<string, boolean>>({});
  const [override] = useState(readOverride);

  // Rail state mirrors to the rail page whenever one of its fields changes.
  useEffect(() => {
    sendEvent("listen:rail-state", {
      isListening: session.isListening, translationEnabled: translation.translationEnabled,
      translateTargetLanguage: translation.translateTargetLanguage,
    }).catch((error: unknown) => logger.error("❌ Failed to send rail state:", { error }));
  }, [session.isListening, translation.translationEnabled, translation.translateTargetLanguage]);

  // The rail beside Listen places itself from Listen's frame: tell it when that frame's size changed.
  useEffect(() => {
    const resized = coalescePerFrame<null>(() => {
      sendEvent("listen:resized", null).catch((error: unknown) => logger.error("❌ Failed to tell the rail about a resize:", { error }));
    });
    const onResize = () => resized.push(null);
    window.addEventListener("resize", onResize);
    return () => {
      window.removeEventListener("resize", onResize);
      resized.cancel();
    };
  }, []);

  useEffect(() => {
    const correction = audioSourceCorrection(audioSource, override);
    if (correction) void setAudioSource(correction);
  }, [audioSource, override, setAudioSource]);

  useEffect(() => {
    const visible = contextPanelVisible;
    currentWindowApi.setIgnoreCursorEvents(visible).catch(logFailure("Failed to set Listen's click-through"));
    currentWindowApi.setFocusable(!visible).catch(logFailure("Failed to set Listen's focus"));
    if (!visible) {
      realtimeApi.getListenContext().then(
        (c) => setHasListenContext(Boolean(String(c?.description ?? "").trim() || String(c?.screenContext ?? "").trim())),
        () => setHasListenContext(false),
      );
    }
  }, [contextPanelVisible]);

  useBridgeListener(onContextVisibility, (p) => setContextPanelVisible(p.visible));
  useBridgeListener(onCloseRequested, () => {
    session.endSession().then(() => windowApi.closeListenWindow()).catch((error: unknown) => logger.error("❌ Failed to close Listen:", { error }));
  });
  useBridgeListener(windowApi.onWindowVisibilityChanged, (p: WindowVisibility) => {
    if (["listen", "context", "input"].includes(p?.window)) setOpenDock((d) => ({ ...d, [p.window]: p.visible === true }));
  });

  const captureMode = captureModeOf(audioSource);
  // Stable handlers, so that the bottom bar and the resize corner skip the renders of each answer delta.
  const chooseCaptureMode = useCallback((mode: CaptureMode) => {
    if (mode === captureMode) return;
    void setAudioSource(CAPTURE_MODES[mode].audioSource).then((saved) => {
      if (!saved) return;
      realtimeApi.updateListenContext({ mode: CAPTURE_MODES[mode].contextMode }).catch((error: unknown) => logger.error("❌ Capture mode sync failed:", { error }));
    });
  }, [captureMode, setAudioSource]);
  const { startListening, stopListening, togglePause } = session;
  const onStart = useCallback(() => void startListening(), [startListening]);
  const onStop = useCallback(() => void stopListening(), [stopListening]);
  const onTogglePause = useCallback(() => void togglePause(), [togglePause]);
  const onResizeStart = useCallback(() => (manualResize.current = true), []);

  const answerLength = session.currentAnswer.length;
  useAutoResize(() => void fit(), [translation.translationEnabled, Boolean(session.currentQuestion && session.currentAnswer), Math.floor(answerLength / 50)],
    { isRealtime: session.isAnswering, throttleMs: 50, initialDelayMs: 300 });

  const status = useStatus(session);
  const idle = !session.isListening && !session.currentQuestion;
  const showCarousel = Boolean(openDock.listen && openDock.context && openDock.input) && !session.isPaused && suggestions.length > 0;
  const question = <span className="font-semibold">{t("listen", "question_label", "Question:")}</span>;

  let main;
  if (idle) {
    main = (
      <div data-testid="listen-idle" className="flex flex-1 flex-col items-center justify-center gap-2 p-6 text-center">
        <h2 className="text-base font-semibold">{t("listen", "ready_title", "Ready when you are")}</h2>
        <p className="max-w-sm text-sm text-[var(--theme-text-muted)]">{t("listen", "ready_hint", "Choose a mode, then press Start. Vorn will listen and answer detected questions.")}</p>
        {!hasListenContext && (
          <button type="button" data-testid="listen-add-context" className="no-drag rounded-full border border-[var(--theme-border)] px-3 py-1 text-xs hover:bg-[var(--theme-bg-hover)]"
            onClick={() => void sendEvent("listenrail:open-content", { content: "context" }).catch(logFailure("Failed to open the rail's context"))}>
            {t("listen", "ready_add_context", "Add context")}
          </button>
        )}
      </div>
    );
  } else if (translation.translationEnabled) {
    const parsed = parseTranslatedAnswer(session.currentAnswer);
    main = (
      <div className="grid flex-1 grid-cols-2 gap-3 p-3">
        <div data-testid="listen-original" className="flex flex-col gap-2">
          <h3 className="text-xs uppercase text-[var(--theme-text-muted)]">{t("listen", "original_label", "Original")}</h3>
          <p className="text-sm">{question} {parsed.originalQuestion || session.currentQuestion}</p>
          {parsed.originalAnswer && <ListenAnswer text={parsed.originalAnswer} isAnswering={session.isAnswering} />}
        </div>
        <div data-testid="listen-translation" className="flex flex-col gap-2">
          <div className="flex items-center justify-between">
            <h3 className="text-xs uppercase text-[var(--theme-text-muted)]">
              {t("listen", "translation_label", "Translation")} - {translation.translateTargetLanguage ? targetName(translation.translateTargetLanguage) : t("listen", "select_language", "Select language")}
            </h3>
            <button type="button" className="no-drag rounded p-0.5 hover:bg-[var(--theme-bg-hover)]" title={t("listen", "translation_off", "Translation OFF")}
              onClick={() => void translation.disableTranslation()}>
              <X className="h-3.5 w-3.5" aria-hidden />
            </button>
          </div>
          <p className="text-sm">{question} {parsed.translatedQuestion || (session.isAnswering ? t("listen", "generating_response", "Generating response...") : "")}</p>
          <ListenAnswer text={parsed.translatedAnswer} isAnswering={session.isAnswering} />
        </div>
      </div>
    );
  } else {
    main = (
      <div className="flex flex-1 flex-col gap-2 p-3">
        <p data-testid="listen-question" className="text-sm">{question} {session.currentQuestion}</p>
        <ListenAnswer text={session.currentAnswer} isAnswering={session.isAnswering} />
      </div>
    );
  }

  return (
    <div data-testid="view" data-view="ListenWindow"
      className={cn("relative flex h-full flex-col overflow-hidden rounded-2xl bg-[var(--theme-card)] text-[var(--theme-text)] backdrop-blur-xl transition-opacity",
        contextPanelVisible && "pointer-events-none opacity-0")}>
      <WindowTitlebar title={t("windows", "listen_title", "Listen")} onClose={onClose} />
      <div ref={contentRef} className="flex min-h-0 flex-1 flex-col overflow-y-auto">
        <div className="flex items-center gap-2 px-3 pt-2 text-xs text-[var(--theme-text-muted)]">
          <span className={cn("h-2 w-2 rounded-full", status.tone)} />
          <span data-testid="listen-status">{status.text}</span>
        </div>
        {main}
      </div>
      {showCarousel && (
        <SuggestionsCarousel suggestions={suggestions} onSuggestionClick={handleSuggestionClick} isAnswering={suggestionsAnswering} isReadingMode={isReadingMode} />
      )}
      <ListenBottomBar isListening={session.isListening} isStarting={session.isStarting} isPaused={session.isPaused} levelMeter={session.levelMeter}
        elapsedSeconds={session.elapsedSeconds} captureMode={captureMode} onCaptureMode={chooseCaptureMode}
        onStart={onStart} onStop={onStop} onTogglePause={onTogglePause} />
      {!contextPanelVisible && (
        <ResizeHandle minWidth={400} maxWidth={1200} minHeight={200} maxHeight={800} onResizeStart={onResizeStart} />
      )}
    </div>
  );
}
