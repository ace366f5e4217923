import { useTranslation } from "../../../i18n/useTranslation";
import { ThemeEditor } from "./ThemeEditor";

export function StylesTab() {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col gap-3" data-testid="styles-tab">
      <h2 className="text-sm font-semibold text-[var(--theme-text)]">{t("theme_tab", "title", "Appearance and Themes")}</h2>
      <ThemeEditor />
    </div>
  );
}
