import { useCallback, useEffect, useRef, useState } from "react";
import { useChatWindowFit } from "../../../features/chat/hooks/useChatWindowFit";
import { useVisionFollowUp } from "../../../features/chat/hooks/useVisionFollowUp";
import type { VisionAnalysis } from "../../../features/chat/hooks/useVisionAnalysis";
import { useTranslation } from "../../../i18n/useTranslation";
import { SCREEN_PERMISSION_TEXT } from "../../../features/chat/model/chatErrors";
import { readItem, STORAGE_KEYS, writeItem } from "../../../lib/storage";
import { AnalyzeModeSelect, asAnalyzeMode, type AnalyzeMode } from "../../../features/chat/views/AnalyzeModeSelect";
import { ChatAvatar } from "../../../features/chat/views/ChatAvatar";
import { ChatInterface } from "../../../features/chat/views/ChatInterface";
import { StatusLine, type Status } from "../../../features/chat/views/StatusLine";
import { ResizeHandle } from "../../ui/ResizeHandle";
import { useToast } from "../../ui/toast/toastContext";
import { WindowTitlebar } from "../WindowTitlebar";
import type { ViewProps } from "./viewProps";

function VisionChat({ vision, onClose }: { vision: VisionAnalysis; onClose?: () => void }) {
  const { t } = useTranslation();
  const [mode, setMode] = useState<AnalyzeMode>(() => asAnalyzeMode(readItem(STORAGE_KEYS.visionAnalyzeMode)));
  const toast = useToast();
  const { analyze: runAnalysis } = vision;
  // Every analysis of this view goes through here, so that a missing permission is always said.
  const analyze = useCallback(async (prompt?: string) => {
    const outcome = await runAnalysis(prompt);
    if (outcome === "no-permission") toast.warning(t(...SCREEN_PERMISSION_TEXT));
    return outcome;
  }, [runAnalysis, toast, t]);
  const followUp = useVisionFollowUp(vision, analyze, mode === "on-question");
  const titlebar = useRef<HTMLDivElement>(null);
  const inputSection = useRef<HTMLFormElement>(null);
  const scrollArea = useRef<HTMLDivElement | null>(null);
  const setScrollArea = useCallback((node: HTMLDivElement | null) => void (scrollArea.current = node), []);
  const read = useCallback(() => ({ titlebar: titlebar.current, inputSection: inputSection.current, scrollArea: scrollArea.current }), []);
  const running = vision.isCapturing || vision.isAnalyzing || followUp.isChatting;
  const fit = useChatWindowFit("vision", read, [vision.answer, followUp.streamingText, followUp.messages.length], running);

  // "Auto": whenever the window is on screen with nothing analysed and nothing running, analyse it.
  const { isShown, answer } = vision;
  const { clear } = followUp;
  useEffect(() => {
    if (mode !== "auto" || !isShown || answer || running) return;
    clear();
    void analyze();
  }, [mode, isShown, answer, running, analyze, clear]);

  const changeMode = (next: AnalyzeMode) => {
    setMode(next);
    writeItem(STORAGE_KEYS.visionAnalyzeMode, next);
  };
  const refresh = () => {
    followUp.clear();
    void analyze();
  };

  let status: Status = { text: t("context", "vision_status_ready", "Ready"), tone: "ready" };
  if (vision.isCapturing) status = { text: t("context", "vision_status_capturing", "Capturing screen…"), tone: "amber" };
  else if (vision.isAnalyzing) status = { text: t("context", "vision_status_analyzing", "Analyzing…"), tone: "green" };
  else if (followUp.isChatting) status = { text: t("context", "vision_status_responding", "Responding…"), tone: "green" };

  const modeSelect = <AnalyzeModeSelect mode={mode} onChange={changeMode} disabled={running} />;
  const showChat = vision.answer !== "" || mode === "on-question";
  let waiting = t("context", "waiting_analysis", "Waiting for first analysis...");
  if (vision.isCapturing) waiting = t("context", "vision_status_capturing", "Capturing screen…");
  else if (vision.isAnalyzing) waiting = t("context", "analyzing", "Analyzing...");

  return (
    <div data-testid="view" data-view="ContextWindow"
      className="relative flex h-full flex-col overflow-hidden rounded-2xl border border-[var(--theme-border)] bg-[var(--theme-card)] text-[var(--theme-text)] backdrop-blur-xl">
      <div ref={titlebar}><WindowTitlebar title={t("windows", "vision_title", "Vision")} onClose={onClose} /></div>
      <StatusLine status={status}>{!showChat && modeSelect}</StatusLine>
      {showChat ? (
        <ChatInterface
          input={followUp.input} setInput={followUp.setInput} onSubmit={() => void followUp.submit()}
          isStreaming={followUp.isChatting} messages={followUp.messages} streamingText={followUp.streamingText}
          visionAnalysis={vision.answer} isCapturing={vision.isCapturing} isAnalyzing={vision.isAnalyzing}
          placeholder={t("context", "vision_placeholder", "I can see your screen — what would you like to know?")}
          emptyTitle={t("context", "vision_empty_title", "I can see your screen")}
          emptyDescription={t("context", "vision_empty_description", "Ask a question and Vision will capture the current screen before answering.")}
          showListenContextToggle={false} modelContext="vision-response" onVisionRefresh={refresh}
          showHistoryToggle historyAnchor="context" onConversationSelected={followUp.loadConversation}
          toolbarExtra={modeSelect} inputSectionRef={inputSection} scrollAreaRef={setScrollArea}
        />
      ) : (
        <div data-testid="vision-waiting" role="status" className="flex flex-1 flex-col items-center justify-center gap-3 text-sm text-[var(--theme-text-muted)]">
          <span className="scale-150"><ChatAvatar from="assistant" active /></span>
          {waiting}
          {!running && (
            <button type="button" data-testid="vision-retry" onClick={refresh}
              className="no-drag rounded-full border border-[var(--theme-border)] px-3 py-1 text-xs text-[var(--theme-text)] hover:bg-[var(--theme-bg-hover)]">
              {t("chat", "refresh", "Capture screen again")}
            </button>
          )}
        </div>
      )}
      <ResizeHandle minWidth={400} maxWidth={1200} minHeight={200} maxHeight={800} onResizeStart={fit.onManualResize} />
    </div>
  );
}

/** Vision: analyses the screen and answers questions about it. */
export default function ContextWindow({ onClose, vision }: ViewProps) {
  return vision ? <VisionChat vision={vision} onClose={onClose} /> : null;
}
