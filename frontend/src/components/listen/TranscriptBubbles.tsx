import { AudioLines } from "lucide-react";
import { useTranslation } from "../../i18n/useTranslation";
import { groupTranscript, type TranscriptEntry } from "../../lib/listen/transcript";
import { useSettingsStore } from "../../stores/settingsStore";
import { cn } from "../ui/cn";
import { EmptyState } from "../ui/EmptyState";

type Props = { entries: TranscriptEntry[]; isListening: boolean; showSpeaker: boolean; userOnRight: boolean };

const time = (ms: number) => new Date(ms).toLocaleTimeString(undefined, { hour: "2-digit", minute: "2-digit", second: "2-digit" });

/** The live transcript in bubbles, grouped by speaker and, for system audio, by pause. */
export function TranscriptBubbles({ entries, isListening, showSpeaker, userOnRight }: Props) {
  const { t } = useTranslation();
  const audioSource = useSettingsStore((s) => s.audioSource);
  if (entries.length === 0) {
    return isListening ? (
      <EmptyState icon={<AudioLines className="h-6 w-6 animate-pulse" />} title={t("listen", "waiting_transcription", "Waiting for transcription...")} />
    ) : (
      <EmptyState icon={<AudioLines className="h-6 w-6" />} title={t("listen", "press_listen_start", "Press Listen to start")}
        description={t("listen", "transcript_empty_hint", "Your live transcript will appear here once the session starts.")} />
    );
  }
  return (
    <ol data-testid="transcript-bubbles" className="flex flex-col gap-2">
      {groupTranscript(entries, audioSource).map((b) => {
        const mine = b.source === "user";
        return (
          <li key={b.id} className={cn("flex flex-col gap-0.5", userOnRight && mine ? "items-end" : "items-start")}>
            <span className="text-[10px] text-[var(--theme-text-muted)]">
              {showSpeaker && `${mine ? t("listen", "transcript_you", "You") : t("listen", "transcript_other", "Other side")} · `}
              {time(b.timestamp)}
            </span>
            <p data-testid="transcript-bubble" className="max-w-[85%] whitespace-pre-wrap rounded-xl bg-[var(--theme-muted)] px-3 py-2 text-sm text-[var(--theme-text)]">{b.text}</p>
          </li>
        );
      })}
    </ol>
  );
}
