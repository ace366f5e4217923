import { Sparkles } from "lucide-react";
import { useTranslation } from "../../../i18n/useTranslation";

/** The round button at the bottom right that opens the note assistant. */
export function AssistantButton({ onClick }: { onClick: () => void }) {
  const { t } = useTranslation();
  const label = t("notes", "improve_with_ai", "Improve with AI");
  return (
    <button type="button" data-testid="open-assistant" title={label} aria-label={label} onClick={onClick}
      className="no-drag fixed bottom-4 right-4 z-30 rounded-full bg-[var(--theme-primary)] p-3 text-white shadow-lg">
      <Sparkles className="h-4 w-4" aria-hidden />
    </button>
  );
}
