import { Palette } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "../../../i18n/useTranslation";
import { useSettingsStore } from "../../../stores/settingsStore";
import { useThemeStore } from "../../../stores/themeStore";
import type { ThemeMode } from "../../../stores/themes";
import { cn } from "../../ui/cn";
import { PRIMARY_BUTTON } from "./shared/controls";
import { ResetSection } from "./shared/ResetSection";
import { SettingsSection } from "./shared/SettingsSection";
import { ThemeCard } from "./shared/ThemeCard";
import { ThemeColorDialog, type ColorDialogTarget } from "./ThemeColorDialog";

const MODES: readonly ThemeMode[] = ["light", "dark", "system", "custom"];
const TICKS = Array.from({ length: 21 }, (_, i) => i * 5);

/** Appearance mode, the theme list, the background opacity and the colour dialog. */
export function ThemeEditor() {
  const { t } = useTranslation();
  const store = useThemeStore();
  const resetStyleSettings = useSettingsStore((s) => s.resetStyleSettings);
  const [dialog, setDialog] = useState<ColorDialogTarget | null>(null);
  // A duplicate is what the dialog edits the next time it opens.
  const [nextEdit, setNextEdit] = useState<string | null>(null);
  const opacity = store.backgroundOpacity;

  const openCustomizer = () => {
    const duplicate = nextEdit ? store.customThemes.find((th) => th.id === nextEdit) : undefined;
    setNextEdit(null);
    setDialog(duplicate ? { kind: "edit", theme: duplicate } : { kind: "preview" });
  };

  return (
    <div className="flex flex-col gap-3">
      <SettingsSection title={t("theme_tab", "appearance_mode", "Appearance mode")}>
        <div className="grid grid-cols-4 gap-2" role="group" aria-label={t("theme_tab", "appearance_mode", "Appearance mode")}>
          {MODES.map((mode) => (
            <button key={mode} type="button" aria-pressed={store.currentMode === mode} onClick={() => store.setMode(mode)}
              className={cn("no-drag rounded-xl border px-2 py-2 text-xs font-medium transition-colors",
                store.currentMode === mode ? "border-transparent bg-[var(--button-pill-active-bg)] text-[var(--button-pill-active-fg)]"
                  : "border-[var(--theme-border)] text-[var(--theme-text)] hover:bg-[var(--theme-bg-hover)]")}>
              {t("theme_tab", mode, mode)}
            </button>
          ))}
        </div>
      </SettingsSection>

      <SettingsSection title={t("theme_tab", "available_themes", "Available themes")}>
        <div className="flex flex-col gap-2">
          {store.getAllThemes().map((theme) => (
            <ThemeCard key={theme.id} theme={theme} active={store.currentTheme.id === theme.id}
              onApply={() => store.setTheme(theme.id)}
              onEdit={() => setDialog({ kind: "edit", theme })}
              onDuplicate={() => setNextEdit(store.duplicateTheme(theme.id, `${theme.name} Copy`) || null)}
              onDelete={() => store.deleteCustomTheme(theme.id)} />
          ))}
        </div>
      </SettingsSection>

      <SettingsSection title={t("theme_tab", "background_style", "Background style")}>
        <div className="flex items-center gap-3">
          <input type="range" min={0} max={100} step={1} value={opacity} aria-label={t("theme_tab", "background_opacity", "Background opacity")}
            onChange={(e) => store.setBackgroundOpacity(Number(e.target.value))} className="no-drag flex-1 accent-emerald-500" />
          <span className="w-10 text-end text-xs tabular-nums text-[var(--theme-text)]" data-testid="opacity-value">{opacity}%</span>
        </div>
        <div className="flex items-end justify-between px-0.5" aria-hidden>
          {TICKS.map((tick) => (
            <span key={tick} className={cn("w-px rounded-full", tick <= opacity ? "h-3 bg-emerald-500" : "h-1.5 bg-[var(--theme-text-muted)]")} />
          ))}
        </div>
        <div className="flex justify-between text-xs text-[var(--theme-text-muted)]">
          <span>{t("theme_tab", "transparent_mode", "Transparent")}</span>
          <span>{t("theme_tab", "solid_mode", "Solid")}</span>
        </div>
      </SettingsSection>

      <SettingsSection title={t("theme_tab", "customize_colors", "Customize colors")} description={t("theme_tab", "create_theme_instruction", "")}>
        <div>
          <button type="button" className={PRIMARY_BUTTON} onClick={openCustomizer}>
            <Palette className="h-3.5 w-3.5" aria-hidden />{t("theme_tab", "customize_colors", "Customize colors")}
          </button>
        </div>
      </SettingsSection>

      <ResetSection
        title={t("settings", "reset_styles", "Reset styles")}
        buttonText={t("settings", "reset_params", "Restore defaults")}
        confirmTitle={t("settings", "confirm_reset_title", "Reset settings?")}
        confirmMessage={t("settings", "confirm_reset_message", "")}
        onReset={() => resetStyleSettings()}
      />
      {dialog && <ThemeColorDialog target={dialog} onClose={() => setDialog(null)} />}
    </div>
  );
}
