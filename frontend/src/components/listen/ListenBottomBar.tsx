import { Pause, Play, Square } from "lucide-react";
import { memo, type Ref } from "react";
import { useTranslation } from "../../i18n/useTranslation";
import type { CaptureMode } from "../../lib/listen/listenModel";
import { formatElapsed } from "../../lib/listen/transcript";
import { cn } from "../ui/cn";
import { LevelMeter } from "./LevelMeter";

type Props = {
  isListening: boolean; isStarting: boolean; isPaused: boolean; levelMeter: Ref<HTMLDivElement>; elapsedSeconds: number;
  captureMode: CaptureMode; onCaptureMode: (m: CaptureMode) => void;
  onStart: () => void; onStop: () => void; onTogglePause: () => void;
};

const pill = "no-drag flex items-center gap-1.5 rounded-full px-3 py-1.5 text-xs font-medium transition-colors";

/** Start, pause and stop, the level meter and the clock; renders only when one of them changes, not on each answer delta. */
export const ListenBottomBar = memo(function ListenBottomBar(p: Props) {
  const { t } = useTranslation();
  if (!p.isListening) {
    const modes: { id: CaptureMode; label: string; description: string }[] = [
      { id: "free", label: t("listen", "capture_mode_free", "Free mode"), description: t("listen", "capture_mode_free_desc", "Uses your microphone for open conversation") },
      { id: "interview", label: t("listen", "capture_mode_interview", "Interview / Meeting"), description: t("listen", "capture_mode_interview_desc", "Uses system audio from the interview or meeting") },
    ];
    return (
      <div className="flex items-center gap-2 border-t border-[var(--theme-border)] px-3 py-2">
        <button type="button" data-testid="listen-start" disabled={p.isStarting} title={t("listen", "start_tooltip", "Start recording")}
          className={cn(pill, "bg-[var(--button-pill-active-bg)] text-[var(--button-pill-active-fg)] disabled:opacity-60")} onClick={p.onStart}>
          <Play className="h-3.5 w-3.5" aria-hidden />
          {p.isStarting ? t("listen", "starting", "Starting...") : t("listen", "start_listen", "Start")}
        </button>
        <div role="radiogroup" aria-label={t("listen", "capture_mode_title", "Capture mode")} className="flex gap-1">
          {modes.map((m) => (
            <button key={m.id} type="button" role="radio" aria-checked={p.captureMode === m.id} title={m.description} data-testid={`capture-${m.id}`}
              className={cn(pill, p.captureMode === m.id ? "bg-[var(--theme-muted)] text-[var(--theme-text)]" : "text-[var(--theme-text-muted)] hover:bg-[var(--theme-bg-hover)]")}
              onClick={() => p.onCaptureMode(m.id)}>
              {m.label}
            </button>
          ))}
        </div>
      </div>
    );
  }
  return (
    <div className="flex items-center gap-3 border-t border-[var(--theme-border)] px-3 py-2">
      <button type="button" data-testid="listen-pause" className={cn(pill, "bg-[var(--theme-muted)] text-[var(--theme-text)]")} onClick={p.onTogglePause}
        title={p.isPaused ? t("listen", "resume_tooltip", "Resume questions/answers") : t("listen", "pause_tooltip", "Pause (transcription continues)")}>
        {p.isPaused ? <Play className="h-3.5 w-3.5" aria-hidden /> : <Pause className="h-3.5 w-3.5" aria-hidden />}
      </button>
      <LevelMeter meterRef={p.levelMeter} />
      <span data-testid="listen-timer" className="font-mono text-xs tabular-nums text-[var(--theme-text)]">{formatElapsed(p.elapsedSeconds)}</span>
      <button type="button" data-testid="listen-stop" title={t("listen", "stop_tooltip", "Stop recording")}
        className={cn(pill, "bg-[var(--theme-error)] text-white")} onClick={p.onStop}>
        <Square className="h-3.5 w-3.5" aria-hidden />
        {t("listen", "stop_listen", "Stop")}
      </button>
    </div>
  );
});
