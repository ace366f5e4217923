import { useState } from "react";
import { realtimeApi } from "../../../bridge/api/realtimeApi";
import { useBridgeListener } from "../../../hooks/useBridgeListener";
import { useLiveSessionOnLoad } from "../../../hooks/useLiveSessionOnLoad";
import { useTranscriptFeed } from "../../../hooks/useTranscriptFeed";
import { useTranslation } from "../../../i18n/useTranslation";
import { TranscriptBubbles } from "../../listen/TranscriptBubbles";
import { StickyScroll } from "../../ui/StickyScroll";

export default function ListenTranscriptWindow() {
  const { t } = useTranslation();
  const entries = useTranscriptFeed();
  const [isListening, setListening] = useState(false);
  useLiveSessionOnLoad((session) => session && setListening(true));
  useBridgeListener(realtimeApi.onConnected, () => setListening(true));
  useBridgeListener(realtimeApi.onDisconnected, () => setListening(false));
  return (
    <div data-testid="view" data-view="ListenTranscriptWindow" className="flex h-full flex-col gap-2 rounded-2xl bg-[var(--theme-card)] p-3 text-[var(--theme-text)] backdrop-blur-xl">
      <h1 className="draggable-area text-sm font-semibold">{t("listen", "transcript_label", "Transcript:")}</h1>
      <StickyScroll className="flex-1">
        <TranscriptBubbles entries={entries} isListening={isListening} showSpeaker={false} userOnRight />
      </StickyScroll>
    </div>
  );
}
