import { Sun } from "lucide-react";
import { useTranslation } from "../../../i18n/useTranslation";
import { useThemeStore } from "../../../stores/themeStore";
import type { ViewProps } from "./viewProps";

/** The launcher bar's popover: one slider for the background opacity of every window. */
export default function HubBrightnessWindow(_props: ViewProps) {
  const { t } = useTranslation();
  const opacity = useThemeStore((s) => s.backgroundOpacity);
  const setBackgroundOpacity = useThemeStore((s) => s.setBackgroundOpacity);
  const label = t("theme_tab", "background_opacity", "Background opacity");
  return (
    <div data-testid="view" data-view="HubBrightnessWindow"
      className="flex h-full w-full items-center gap-[10px] rounded-2xl bg-[var(--theme-card)] px-3 backdrop-blur-xl">
      <Sun className="h-4 w-4 shrink-0 text-[var(--theme-text)] opacity-60" aria-hidden />
      <div className="relative flex h-4 flex-1 items-center">
        <div className="absolute inset-x-0 h-1.5 rounded-full bg-white/15" aria-hidden>
          <div className="h-full rounded-full" style={{ width: `${opacity}%`, background: "var(--button-pill-active-bg)" }} />
        </div>
        <input type="range" min={0} max={100} step={1} value={opacity} aria-label={label}
          onChange={(e) => setBackgroundOpacity(Number(e.target.value))} className="brightness-slider no-drag relative w-full" />
      </div>
      <span className="w-8 shrink-0 text-end text-[11px] tabular-nums text-[var(--theme-text)]" data-testid="brightness-value">{opacity}%</span>
    </div>
  );
}
