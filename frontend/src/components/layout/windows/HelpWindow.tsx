import { Keyboard } from "lucide-react";
import { useEffect } from "react";
import { windowApi } from "../../../bridge/api/windowApi";
import type { TextEntry } from "../../../i18n/textEntry";
import { useTranslation } from "../../../i18n/useTranslation";
import { logFailure } from "../../../lib/logger";
import { isMacPlatform, shortcutLine } from "../../../stores/shortcutKeys";
import type { ShortcutField } from "../../../stores/settingsRecord";
import { useSettingsStore } from "../../../stores/settingsStore";
import { WindowTitlebar } from "../WindowTitlebar";
import type { ViewProps } from "./viewProps";

// Action text, then where its keys come from: a setting, or fixed keys.
const ROWS: readonly [TextEntry, ShortcutField | { fixed: (mac: boolean) => string }][] = [
  [["shortcuts_tab", "listen_window", "Toggle Listen"], "shortcutListen"],
  [["shortcuts_tab", "ask_window", "Toggle Ask"], "shortcutAnswer"],
  [["shortcuts_tab", "context_window", "Toggle Vision"], "shortcutContext"],
  [["shortcuts_tab", "notes_window", "Toggle Notes"], "shortcutNotes"],
  [["shortcuts_tab", "panel_window", "Toggle Panel"], "shortcutPanel"],
  [["shortcuts_tab", "show_hide_app", "Hide/Show windows"], "shortcutHide"],
  [["shortcuts_tab", "toggle_interface_opacity", "Toggle interface opacity"], "shortcutOpacity"],
  [["shortcuts_tab", "increase_interface_opacity", "Increase interface opacity"], "shortcutOpacityUp"],
  [["shortcuts_tab", "decrease_interface_opacity", "Decrease interface opacity"], "shortcutOpacityDown"],
  [["shortcuts_tab", "help_window_shortcut", "Open/Close this help"], { fixed: (mac) => `${mac ? "Cmd" : "Ctrl"}+/` }],
  [["shortcuts_tab", "close_help_window", "Close help window"], { fixed: () => "Esc" }],
  [["shortcuts_tab", "select_suggestion_1", "Select suggestion 1"], "shortcutSuggestion1"],
  [["shortcuts_tab", "select_suggestion_2", "Select suggestion 2"], "shortcutSuggestion2"],
  [["shortcuts_tab", "select_suggestion_3", "Select suggestion 3"], "shortcutSuggestion3"],
  [["shortcuts_tab", "select_suggestion_4", "Select suggestion 4"], "shortcutSuggestion4"],
];

const closeHelp = () => void windowApi.openHelpWindow().catch(logFailure("Failed to close the help"));

/** The cheat sheet of the keyboard shortcuts, as they are set. */
export default function HelpWindow(_props: ViewProps) {
  const { t } = useTranslation();
  const settings = useSettingsStore();
  const mac = isMacPlatform();

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      closeHelp();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  return (
    <div data-testid="view" data-view="HelpWindow"
      className="flex h-full flex-col overflow-hidden rounded-2xl border border-[var(--theme-border)] bg-[var(--theme-card)] text-[var(--theme-text)] backdrop-blur-xl">
      <WindowTitlebar title={t("shortcuts_tab", "keyboard_shortcuts", "Keyboard Shortcuts")} onClose={closeHelp} isDraggable={false} />
      <div className="min-h-0 flex-1 overflow-y-auto px-4 py-3 [scrollbar-width:none]">
        <div className="mb-3 flex items-center gap-2 text-sm font-medium">
          <Keyboard className="h-4 w-4" aria-hidden />
          {t("shortcuts_tab", "shortcuts_tips", "Quick Help")}
        </div>
        <ul className="flex flex-col gap-1.5">
          {ROWS.map(([text, keys]) => {
            const line = typeof keys === "string" ? shortcutLine(settings[keys as ShortcutField], mac) : keys.fixed(mac);
            return (
              <li key={text[1]} data-testid="help-row" data-key={text[1]} className="flex items-center justify-between gap-3 rounded-xl bg-[var(--theme-bg-hover)] px-3 py-2 text-sm">
                <span className="min-w-0 truncate">{t(...text)}</span>
                <span className="shrink-0 rounded-full border border-[color-mix(in_srgb,var(--theme-text)_30%,transparent)] px-2 py-0.5 text-xs tabular-nums" data-testid="help-keys">
                  {line || t("shortcuts_tab", "not_set", "Not set")}
                </span>
              </li>
            );
          })}
        </ul>
      </div>
    </div>
  );
}
