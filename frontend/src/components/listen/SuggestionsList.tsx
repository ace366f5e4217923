import { Loader2, MessageSquare } from "lucide-react";
import { positionColours, shortcutLabel, suggestionAge, type Suggestion } from "../../lib/suggestions";
import { useSettingsStore } from "../../stores/settingsStore";
import { cn } from "../ui/cn";

type T = (namespace: string, key: string, text?: string) => string;
type Props = {
  t: T; suggestions: Suggestion[]; isAnswering: boolean; isReadingMode: boolean;
  setHoveredId: (id: string | null) => void; handleSuggestionClick: (s: Suggestion) => void;
};

export function SuggestionsList({ t, suggestions, isAnswering, isReadingMode, setHoveredId, handleSuggestionClick }: Props) {
  const s1 = useSettingsStore((s) => s.shortcutSuggestion1);
  const s2 = useSettingsStore((s) => s.shortcutSuggestion2);
  const s3 = useSettingsStore((s) => s.shortcutSuggestion3);
  const s4 = useSettingsStore((s) => s.shortcutSuggestion4);
  const shortcuts = [s1, s2, s3, s4];
  const platform = navigator.platform;
  if (suggestions.length === 0 && !isAnswering) {
    return (
      <div data-testid="suggestions-empty" className="flex flex-1 flex-col items-center justify-center gap-2 text-center text-[var(--theme-text-muted)]">
        <MessageSquare className="h-6 w-6" aria-hidden />
        <p className="text-sm text-[var(--theme-text)]">{t("suggestions", "no_suggestions", "No suggestions for now")}</p>
        <p className="text-xs">{t("suggestions", "speak_to_generate", "Speak to generate questions")}</p>
      </div>
    );
  }
  return (
    <ul className="flex flex-col gap-2 overflow-y-auto">
      {suggestions.map((s, i) => {
        const c = positionColours(s.position);
        const shortcut = shortcutLabel(i, shortcuts, platform);
        const generating = s.autoAnswerStatus === "generating";
        return (
          <li key={s.id}>
            <button type="button" disabled={isReadingMode} onClick={() => handleSuggestionClick(s)}
              onMouseEnter={() => setHoveredId(s.id)} onMouseLeave={() => setHoveredId(null)}
              aria-label={`Suggested question: ${s.text}. Position ${(s.position ?? 3) + 1}. Shortcut: ${shortcut}`}
              className={cn("no-drag flex w-full items-start gap-2 rounded-lg border-s-4 p-2 text-start text-sm", generating && "animate-pulse")}
              style={{ background: c.background, borderColor: c.border, color: c.text }}>
              {generating ? <Loader2 className="h-4 w-4 animate-spin" aria-hidden /> : <MessageSquare className="h-4 w-4" aria-hidden />}
              <span className="flex-1">{s.text}</span>
              <span className="text-[10px] opacity-70">{suggestionAge(s.timestamp)} · {shortcut}</span>
            </button>
          </li>
        );
      })}
    </ul>
  );
}
