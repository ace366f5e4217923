import { useSuggestions } from "../../../hooks/useSuggestions";
import { useTranslation } from "../../../i18n/useTranslation";
import { SuggestionsList } from "../../listen/SuggestionsList";

export default function SuggestionsWindow() {
  const { t } = useTranslation();
  const s = useSuggestions();
  return (
    <div data-testid="view" data-view="SuggestionsWindow" className="flex h-full flex-col gap-2 rounded-2xl bg-[var(--theme-card)] p-3 text-[var(--theme-text)] backdrop-blur-xl">
      <h1 className="draggable-area text-sm font-semibold">{t("suggestions", "smart_suggestions", "Smart Suggestions")}</h1>
      <SuggestionsList t={t} suggestions={s.suggestions} isAnswering={s.isAnswering} isReadingMode={s.isReadingMode}
        setHoveredId={s.setHoveredId} handleSuggestionClick={s.handleSuggestionClick} />
    </div>
  );
}
