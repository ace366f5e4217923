import { Info } from "lucide-react";
import { useSessionType } from "../../../hooks/useSessionType";
import { useTranslation } from "../../../i18n/useTranslation";
import { trackEvent } from "../../../lib/analytics";
import { isMacPlatform } from "../../../stores/shortcutKeys";
import { DEFAULT_SHORTCUTS, shortcutFields, type ShortcutField } from "../../../stores/settingsRecord";
import { settingsStore, useSettingsStore } from "../../../stores/settingsStore";
import { useToast } from "../../ui/toast/toastContext";
import { SessionNotice } from "../permissions/SessionNotice";
import { ResetSection } from "./shared/ResetSection";
import { SettingsSection } from "./shared/SettingsSection";
import { ShortcutRow } from "./shared/ShortcutRow";

const SECTIONS: readonly { key: string; fallback: string; rows: readonly [ShortcutField, string, string][] }[] = [
  { key: "window_management", fallback: "Open / Close Windows", rows: [
    ["shortcutListen", "listen_window", "Toggle Listen"],
    ["shortcutContext", "context_window", "Toggle Vision"],
    ["shortcutAnswer", "ask_window", "Toggle Ask"],
    ["shortcutNotes", "notes_window", "Toggle Notes"],
    ["shortcutPanel", "panel_window", "Toggle Panel"],
  ] },
  { key: "suggestions_selection", fallback: "Suggestions Selection", rows: [
    ["shortcutSuggestion1", "select_suggestion_1", "Select suggestion 1"],
    ["shortcutSuggestion2", "select_suggestion_2", "Select suggestion 2"],
    ["shortcutSuggestion3", "select_suggestion_3", "Select suggestion 3"],
    ["shortcutSuggestion4", "select_suggestion_4", "Select suggestion 4"],
  ] },
  { key: "interface_controls", fallback: "Interface & Controls", rows: [
    ["shortcutOpacity", "toggle_interface_opacity", "Toggle interface opacity"],
    ["shortcutOpacityUp", "increase_interface_opacity", "Increase interface opacity"],
    ["shortcutOpacityDown", "decrease_interface_opacity", "Decrease interface opacity"],
    ["shortcutHide", "show_hide_app", "Hide/Show windows"],
  ] },
];

export function ShortcutsTab() {
  const { t } = useTranslation();
  const toast = useToast();
  const settings = useSettingsStore();
  const current = shortcutFields(settings);
  const mac = isMacPlatform();
  const session = useSessionType();

  const change = async (field: ShortcutField, label: string, value: string) => {
    const result = await settingsStore.getState().setShortcut(field, value);
    if (result.success) trackEvent("settings.shortcut_changed", { shortcutName: label });
    else toast.error(result.error);
  };

  const reset = async () => {
    try {
      if (await settings.resetShortcutSettings()) toast.success(t("shortcuts_tab", "toast_reset_success", "Shortcuts restored to defaults."));
      else toast.warning(t("shortcuts_tab", "toast_reset_partial", "Some shortcuts could not be restored. Please review conflicts."));
    } catch {
      toast.error(t("shortcuts_tab", "toast_reset_failed_now", "Unable to reset shortcuts right now."));
    }
  };

  return (
    <div className="flex flex-col gap-3" data-testid="shortcuts-tab">
      {session === "wayland" && <SessionNotice themed />}
      <div className="flex gap-2 rounded-2xl border border-sky-500/30 bg-sky-500/10 p-3 text-xs text-[var(--theme-text)]">
        <Info className="mt-0.5 h-4 w-4 shrink-0 text-sky-500" aria-hidden />
        <div className="flex flex-col gap-0.5">
          <span>{t("shortcuts_tab", "shortcuts_help", "Hold desired keys then press the final key")}</span>
          <span className="text-[var(--theme-text-muted)]">{t("shortcuts_tab", "mac_pc_tip", "")}</span>
          <span className="text-[var(--theme-text-muted)]">{t("shortcuts_tab", "avoid_system_shortcuts", "")}</span>
        </div>
      </div>
      {SECTIONS.map((section) => (
        <SettingsSection key={section.key} title={t("shortcuts_tab", section.key, section.fallback)}>
          {section.rows.map(([field, key, fallback]) => {
            const label = t("shortcuts_tab", key, fallback);
            return (
              <ShortcutRow key={field} field={field} label={label} description={t("shortcuts_tab", `${key}_desc`, "")}
                value={current[field]} defaultValue={DEFAULT_SHORTCUTS[field]} current={current} mac={mac}
                onChange={(v) => void change(field, label, v)} onRefused={(reason) => toast.warning(reason)} />
            );
          })}
          {section.key === "interface_controls" && (
            <div data-testid="help-shortcut" className="flex items-center justify-between gap-3 rounded-xl border border-dashed border-[var(--theme-border)] p-3">
              <div>
                <div className="text-sm text-[var(--theme-text)]">{t("shortcuts_tab", "help_window_shortcut", "Open/Close this help")}</div>
                <div className="text-xs text-[var(--theme-text-muted)]">{t("shortcuts_tab", "help_window_shortcut_desc", "")}</div>
              </div>
              <kbd className="rounded-md border border-[var(--theme-border)] px-1.5 py-0.5 font-sans text-xs text-[var(--theme-text)]">{mac ? "Cmd+/" : "Ctrl+/"}</kbd>
            </div>
          )}
        </SettingsSection>
      ))}
      <ResetSection
        title={t("shortcuts_tab", "reset_shortcuts", "Reset shortcuts")}
        buttonText={t("settings", "reset_params", "Restore defaults")}
        confirmTitle={t("shortcuts_tab", "confirm_reset_title", "Reset shortcuts")}
        confirmMessage={t("shortcuts_tab", "confirm_reset_message", "")}
        onReset={() => void reset()}
      />
    </div>
  );
}
