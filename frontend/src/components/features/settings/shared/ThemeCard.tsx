import { Copy, Pencil, Trash2 } from "lucide-react";
import { useTranslation } from "../../../../i18n/useTranslation";
import type { Theme } from "../../../../stores/themes";
import { cn } from "../../../ui/cn";

type Props = {
  theme: Theme;
  active: boolean;
  onApply: () => void;
  onEdit: () => void;
  onDuplicate: () => void;
  onDelete: () => void;
};

const BUILT_IN_SWATCHES: Record<string, [string, string]> = { light: ["#ffffff", "#ffffff"], dark: ["#0f0f0f", "#ffffff"] };

function swatches(theme: Theme, active: boolean): [string, string] {
  if (theme.colors.background && theme.colors.text) return [theme.colors.background, theme.colors.text];
  if (active) {
    const computed = getComputedStyle(document.documentElement);
    const background = computed.getPropertyValue("--theme-background").trim();
    const text = computed.getPropertyValue("--theme-text").trim();
    if (background && text) return [background, text];
  }
  if (theme.isDefault && BUILT_IN_SWATCHES[theme.id]) return BUILT_IN_SWATCHES[theme.id]!;
  return [theme.colors.background || theme.colors.backgroundSolid || "#000000", theme.colors.text || "#000000"];
}

const ICON_BUTTON = "no-drag rounded-full p-1.5 text-[var(--theme-text-muted)] transition-colors hover:bg-[var(--theme-bg-hover)] hover:text-[var(--theme-text)]";

/** One theme of the list: its two colours, its name, and what can be done with it. */
export function ThemeCard({ theme, active, onApply, onEdit, onDuplicate, onDelete }: Props) {
  const { t } = useTranslation();
  const [background, text] = swatches(theme, active);
  const builtInName = theme.id === "light" ? t("theme_tab", "light", "Light") : t("theme_tab", "dark", "Dark");
  const name = theme.isDefault ? `${builtInName} (${t("styles", "default", "Default")})` : theme.name;
  return (
    <div data-testid="theme-card" data-theme-id={theme.id} data-active={active}
      className={cn("flex cursor-pointer items-center gap-3 rounded-xl border p-3 transition-colors",
        active ? "border-emerald-500/70 bg-emerald-500/10" : "border-[var(--theme-border)] hover:bg-[var(--theme-bg-hover)]")}
      onClick={onApply}>
      <div className="flex shrink-0 overflow-hidden rounded-md border border-[var(--theme-border)]" aria-hidden>
        <span className="h-7 w-5" style={{ background }} />
        <span className="h-7 w-5" style={{ background: text }} />
      </div>
      <span className="min-w-0 flex-1 truncate text-sm text-[var(--theme-text)]">{name}</span>
      <button type="button" onClick={(e) => (e.stopPropagation(), onApply())}
        className={cn("no-drag rounded-full px-2.5 py-1 text-xs font-medium",
          active ? "bg-emerald-500 text-white" : "border border-[var(--theme-border)] text-[var(--theme-text)]")}>
        {active ? t("styles", "active", "Active") : t("styles", "apply", "Apply")}
      </button>
      {!theme.isDefault && (
        <button type="button" title={t("theme_tab", "edit", "Edit")} aria-label={t("theme_tab", "edit", "Edit")} className={ICON_BUTTON}
          onClick={(e) => (e.stopPropagation(), onEdit())}><Pencil className="h-3.5 w-3.5" aria-hidden /></button>
      )}
      <button type="button" title={t("theme_tab", "duplicate", "Duplicate")} aria-label={t("theme_tab", "duplicate", "Duplicate")} className={ICON_BUTTON}
        onClick={(e) => (e.stopPropagation(), onDuplicate())}><Copy className="h-3.5 w-3.5" aria-hidden /></button>
      {!theme.isDefault && (
        <button type="button" title={t("theme_tab", "delete", "Delete")} aria-label={t("theme_tab", "delete", "Delete")} className={ICON_BUTTON}
          onClick={(e) => (e.stopPropagation(), onDelete())}><Trash2 className="h-3.5 w-3.5" aria-hidden /></button>
      )}
    </div>
  );
}
