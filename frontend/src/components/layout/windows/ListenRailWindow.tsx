import { FileText, History, Languages, Mic, Sparkles } from "lucide-react";
import { useState } from "react";
import { useListenRail, type RailContent } from "../../../hooks/useListenRail";
import { useTranscriptFeed } from "../../../hooks/useTranscriptFeed";
import { useTranslation } from "../../../i18n/useTranslation";
import type { PageConversation } from "../../../lib/conversations";
import { HudButton } from "../../hub/HudButton";
import { ContextPanel } from "../../listen/rail/ContextPanel";
import { RailHistoryPanel, RailTranscriptPanel, RailTranslatePanel } from "../../listen/rail/RailPanels";
import { cn } from "../../ui/cn";

const ICON = "h-4 w-4";

export default function ListenRailWindow() {
  const { t } = useTranslation();
  const { requested, shown, expanded, contentVisible, rail, request, toggle } = useListenRail();
  // Held for the rail's life, so a panel opened mid-session shows what was said before it.
  const transcript = useTranscriptFeed();
  const [selected, setSelected] = useState<PageConversation | null>(null);
  const press = (content: RailContent) => {
    if (content !== "history") setSelected(null);
    toggle(content);
  };

  let panel = null;
  if (contentVisible) {
    if (shown === "transcript") panel = <RailTranscriptPanel entries={transcript} isListening={rail.isListening} />;
    if (shown === "translate") panel = <RailTranslatePanel enabled={rail.translationEnabled} target={rail.translateTargetLanguage} />;
    if (shown === "history") panel = <RailHistoryPanel open={requested === "history"} selected={selected} onSelect={setSelected} />;
    if (shown === "context") panel = <ContextPanel />;
  }

  return (
    <div data-testid="view" data-view="ListenRailWindow" className="flex h-full justify-end gap-2 text-[var(--theme-text)]">
      {expanded && (
        <section data-testid="rail-panel" className="flex min-w-0 flex-1 flex-col rounded-2xl bg-[var(--theme-card)] p-3 backdrop-blur-xl">{panel}</section>
      )}
      {expanded && <div aria-hidden className="w-px bg-[var(--theme-border)]" />}
      <nav className="flex flex-col items-center gap-1 rounded-2xl bg-[var(--theme-card)] p-1 backdrop-blur-xl">
        <HudButton size={36} label={t("windows", "listen_title", "Listen")} active={requested === "none"} onClick={() => request("none")}>
          <Mic className={ICON} aria-hidden />
        </HudButton>
        <div aria-hidden className="h-px w-6 bg-[var(--theme-border)]" />
        <HudButton size={36} label={t("listen", "transcript_label", "Transcript")} active={requested === "transcript"} onClick={() => press("transcript")}>
          <FileText className={ICON} aria-hidden />
        </HudButton>
        <HudButton size={36} disabled={rail.isListening} active={requested === "context"} onClick={() => press("context")}
          label={rail.isListening ? t("listen", "context_unavailable_while_listening", "Context is available before Start") : t("listen", "context.button", "Context")}>
          <Sparkles className={ICON} aria-hidden />
        </HudButton>
        <HudButton size={36} label={t("listen", "history_title", "Conversation history")} active={requested === "history"} onClick={() => press("history")}>
          <History className={ICON} aria-hidden />
        </HudButton>
        <HudButton size={36} label={t("listen", "translate", "Translate")} active={requested === "translate"} onClick={() => press("translate")}>
          <Languages className={cn(ICON, rail.translationEnabled && "text-[var(--theme-success)]")} aria-hidden />
        </HudButton>
      </nav>
    </div>
  );
}
