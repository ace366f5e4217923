import * as Tooltip from "@radix-ui/react-tooltip";
import { Keyboard, Palette, Settings, UserRound, type LucideIcon } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "../../../i18n/useTranslation";
import { trackEvent } from "../../../lib/analytics";
import { STORAGE_KEYS, readItem, writeItem } from "../../../lib/storage";
import { AccountTab } from "../../features/settings/AccountTab";
import { SettingsTab } from "../../features/settings/SettingsTab";
import { ShortcutsTab } from "../../features/settings/ShortcutsTab";
import { StylesTab } from "../../features/settings/StylesTab";
import { cn } from "../../ui/cn";
import { WindowTitlebar } from "../WindowTitlebar";
import type { ViewProps } from "./viewProps";

type Tab = "settings" | "styles" | "shortcuts" | "account";
const TABS: readonly Tab[] = ["settings", "styles", "shortcuts", "account"];

// Each tab's icon and the way it moves under the pointer.
const TAB_ICONS: Record<Tab, { Icon: LucideIcon; hover: string }> = {
  settings: { Icon: Settings, hover: "group-hover:-rotate-12" },
  styles: { Icon: Palette, hover: "group-hover:rotate-[10deg] group-hover:scale-[1.06]" },
  shortcuts: { Icon: Keyboard, hover: "group-hover:-translate-y-[2px]" },
  account: { Icon: UserRound, hover: "group-hover:scale-[1.08]" },
};

const SUBTITLES: Partial<Record<Tab, [string, string]>> = {
  settings: ["configure_experience", "Configure your Vorn AI experience"],
  styles: ["customize_themes_colors", "Customize interface themes and colors"],
  shortcuts: ["customize_shortcuts", "Customize keyboard shortcuts"],
};

const TAB_FALLBACKS: Record<Tab, string> = { settings: "Settings", styles: "Styles", shortcuts: "Shortcuts", account: "Account" };

function storedTab(): Tab {
  const stored = readItem(STORAGE_KEYS.panelLastTab);
  return TABS.includes(stored as Tab) ? (stored as Tab) : "settings";
}

function TabButton({ tab, active, onSelect }: { tab: Tab; active: boolean; onSelect: () => void }) {
  const { t } = useTranslation();
  const { Icon, hover } = TAB_ICONS[tab];
  const label = t("tabs", tab, TAB_FALLBACKS[tab]);
  return (
    <Tooltip.Root delayDuration={200}>
      <Tooltip.Trigger asChild>
        <button type="button" aria-label={label} aria-pressed={active} data-tab={tab} onClick={onSelect}
          className={cn("no-drag group flex h-10 w-10 items-center justify-center rounded-full transition-colors",
            active ? "bg-[var(--button-pill-active-bg)] text-[var(--button-pill-active-fg)]" : "text-[var(--theme-text)] hover:bg-[var(--theme-bg-hover)]")}>
          <Icon className={cn("h-[18px] w-[18px] transition-transform duration-300 [transition-timing-function:cubic-bezier(0.34,1.56,0.64,1)]", hover)} aria-hidden />
        </button>
      </Tooltip.Trigger>
      <Tooltip.Portal>
        <Tooltip.Content side="right" sideOffset={8}
          className="z-50 rounded-md bg-black/85 px-2 py-1 text-xs text-white shadow">{label}</Tooltip.Content>
      </Tooltip.Portal>
    </Tooltip.Root>
  );
}

/** The settings panel: a column of tabs, the tab's header and its settings, each stored as it changes. */
export default function PanelWindow({ onClose }: ViewProps) {
  const { t } = useTranslation();
  const [tab, setTab] = useState<Tab>(storedTab);

  const select = (next: Tab) => {
    setTab(next);
    writeItem(STORAGE_KEYS.panelLastTab, next);
    trackEvent("settings.tab_opened", { tab: next });
  };

  const subtitle = SUBTITLES[tab];
  return (
    <Tooltip.Provider>
      <div data-testid="view" data-view="PanelWindow"
        className="flex h-full flex-col overflow-hidden rounded-2xl border border-[var(--theme-border)] bg-[var(--theme-card)] text-[var(--theme-text)] backdrop-blur-xl">
        <WindowTitlebar title={t("windows", "setting_title", "Settings")} onClose={onClose} isDraggable={false} />
        <div className="flex min-h-0 flex-1">
          <nav aria-label={t("panel", "navigation_label", "Settings navigation")}
            className="flex w-16 shrink-0 flex-col items-center justify-between border-e border-[var(--theme-border)] py-3">
            <div className="flex flex-col items-center gap-2">
              {TABS.slice(0, 3).map((name) => <TabButton key={name} tab={name} active={tab === name} onSelect={() => select(name)} />)}
            </div>
            <TabButton tab="account" active={tab === "account"} onSelect={() => select("account")} />
          </nav>
          <main className="min-h-0 flex-1 overflow-y-auto px-5 py-4" data-testid="panel-content" data-tab={tab}>
            <header className="mb-4 flex items-start justify-between gap-3">
              <div>
                <h1 className="text-lg font-semibold">{t("tabs", tab, TAB_FALLBACKS[tab])}</h1>
                {subtitle && <p className="text-xs text-[var(--theme-text-muted)]">{t("panel", subtitle[0], subtitle[1])}</p>}
              </div>
              {tab !== "account" && (
                <span className="flex shrink-0 items-center gap-1.5 text-xs text-[var(--theme-text-muted)]" data-testid="saved-automatically">
                  <span className="h-2 w-2 rounded-full bg-emerald-500" aria-hidden />
                  {t("panel", "saved_automatically", "Saved automatically")}
                </span>
              )}
            </header>
            {tab === "settings" && <SettingsTab />}
            {tab === "styles" && <StylesTab />}
            {tab === "shortcuts" && <ShortcutsTab />}
            {tab === "account" && <AccountTab />}
          </main>
        </div>
      </div>
    </Tooltip.Provider>
  );
}
