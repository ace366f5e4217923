import { X } from "lucide-react";
import { useEffect, useState } from "react";
import { sendEvent } from "../../../bridge/api/pageEventsApi";
import { useTranslation } from "../../../i18n/useTranslation";
import { logFailure } from "../../../lib/logger";
import { THEME_SOURCE_ID, useThemeStore } from "../../../stores/themeStore";
import { kebab, type Theme, type ThemeColors } from "../../../stores/themes";
import { BUTTON, FIELD, PRIMARY_BUTTON } from "./shared/controls";
import { ThemeColorRow } from "./shared/ThemeColorRow";

type EditedKey = "background" | "backgroundSolid" | "text";

/** Either the custom theme being edited, or a preview that starts from the current theme. */
export type ColorDialogTarget = { kind: "edit"; theme: Theme } | { kind: "preview" };

function paintColors(colors: ThemeColors): void {
  const style = document.documentElement.style;
  for (const [key, value] of Object.entries(colors)) {
    if (typeof value === "string" && value) style.setProperty(`--theme-${kebab(key)}`, value);
  }
}

/** The colour dialog: edits a custom theme in place, or previews new colours in every window. */
export function ThemeColorDialog({ target, onClose }: { target: ColorDialogTarget; onClose: () => void }) {
  const { t } = useTranslation();
  const store = useThemeStore();
  // The theme that was current when the dialog opened: a cancelled preview goes back to it.
  const [remembered] = useState(store.currentTheme);
  const base = target.kind === "edit" ? target.theme : remembered;
  const [colors, setColors] = useState<ThemeColors>({ ...base.colors });
  const [name, setName] = useState("");
  const baseName = base.isDefault ? (base.id === "light" ? t("theme_tab", "light", "Light") : t("theme_tab", "dark", "Dark")) : base.name;

  const change = (key: EditedKey, value: string) => {
    const next = { ...colors, [key]: value, ...(key === "background" ? { card: value } : {}) };
    setColors(next);
    paintColors(next);
    if (target.kind === "preview") {
      const { currentMode, customThemes } = useThemeStore.getState();
      const preview: Theme = { id: `preview-${base.id}`, name: base.name, isDefault: false, colors: next };
      sendEvent("theme-sync", { currentTheme: preview, currentMode, backgroundOpacity: useThemeStore.getState().backgroundOpacity, customThemes, sourceId: THEME_SOURCE_ID })
        .catch(logFailure("Failed to broadcast the theme preview"));
    }
  };

  const cancel = () => {
    if (target.kind === "preview") store.setTheme(remembered.id);
    else store.applyThemeToDOM(true);
    onClose();
  };

  const create = () => {
    const trimmed = name.trim();
    if (!trimmed) return;
    const id = store.createCustomTheme({ name: trimmed, colors });
    store.setTheme(id);
    onClose();
  };

  const save = () => {
    if (target.kind !== "edit") return;
    store.updateCustomTheme(target.theme.id, { colors });
    onClose();
  };

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") {
        e.preventDefault();
        cancel();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  });

  const title = target.kind === "edit" ? `${t("theme_tab", "edit", "Edit")}: ${target.theme.name}` : t("theme_tab", "customize_colors", "Customize colors");
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/50 p-4" data-testid="color-dialog">
      <div role="dialog" aria-modal="true" aria-label={title}
        className="flex max-h-full w-full max-w-lg flex-col gap-3 overflow-y-auto rounded-2xl border border-[var(--theme-border)] bg-[var(--theme-background-solid)] p-5 shadow-2xl">
        <div className="flex items-center justify-between">
          <h2 className="text-base font-semibold text-[var(--theme-text)]">{title}</h2>
          <button type="button" aria-label={t("theme_tab", "close", "Close")} onClick={cancel}
            className="no-drag rounded-full p-1 text-[var(--theme-text-muted)] hover:bg-[var(--theme-bg-hover)]"><X className="h-4 w-4" aria-hidden /></button>
        </div>
        {target.kind === "preview" && (
          <div className="rounded-lg bg-amber-500/15 px-3 py-2 text-xs text-amber-500" data-testid="preview-banner">
            {t("theme_tab", "preview_mode_active", "Preview mode active - Changes are temporary")}
          </div>
        )}
        <ThemeColorRow label={t("theme_tab", "background", "Background")} description={t("theme_tab", "background_description", "")}
          value={colors.background} onChange={(v) => change("background", v)} />
        <ThemeColorRow label={t("theme_tab", "background_solid_mode", "Solid background")} description={t("theme_tab", "background_solid_mode_description", "")}
          value={colors.backgroundSolid || colors.background} onChange={(v) => change("backgroundSolid", v)} />
        <ThemeColorRow label={t("theme_tab", "text", "Text")} description={t("theme_tab", "text_description", "")}
          value={colors.text} onChange={(v) => change("text", v)} />
        {target.kind === "preview" ? (
          <form className="flex flex-col gap-2" onSubmit={(e) => (e.preventDefault(), create())}>
            <label className="text-xs text-[var(--theme-text-muted)]" htmlFor="new-theme-name">{t("theme_tab", "new_theme_name_label", "Theme name")}</label>
            <input id="new-theme-name" autoFocus className={FIELD} value={name} onChange={(e) => setName(e.target.value)}
              placeholder={`${baseName} ${t("theme_tab", "custom_suffix", "custom")}`} />
            <div className="flex justify-end gap-2">
              <button type="button" className={BUTTON} onClick={cancel}>{t("settings", "cancel", "Cancel")}</button>
              <button type="submit" className={PRIMARY_BUTTON} disabled={!name.trim()}>
                {base.isDefault ? t("theme_tab", "create", "Create") : t("theme_tab", "save_as_new", "Save as new")}
              </button>
            </div>
          </form>
        ) : (
          <div className="flex justify-end gap-2">
            <button type="button" className={BUTTON} onClick={cancel}>{t("settings", "cancel", "Cancel")}</button>
            <button type="button" className={PRIMARY_BUTTON} onClick={save}>{t("theme_tab", "save_changes", "Save changes")}</button>
          </div>
        )}
      </div>
    </div>
  );
}
