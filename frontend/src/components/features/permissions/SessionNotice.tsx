import { TriangleAlert } from "lucide-react";
import { useTranslation } from "../../../i18n/useTranslation";
import { cn } from "../../ui/cn";

/**
 * Says what a Wayland session takes away, and how to get it back. `themed` draws it in the settings'
 * theme colours instead of the onboarding's dark ones.
 */
export function SessionNotice({ themed = false }: { themed?: boolean }) {
  const { t } = useTranslation();
  const body = themed ? "leading-relaxed text-[var(--theme-text)]" : "leading-relaxed text-white/80";
  return (
    <section data-testid="wayland-notice" className={cn("flex gap-3 rounded-xl border border-amber-400/40 bg-amber-400/10 p-4", themed ? "text-xs" : "text-sm")}>
      <TriangleAlert className={cn("mt-0.5 size-4 shrink-0", themed ? "text-amber-500" : "text-amber-300")} aria-hidden />
      <div className="flex flex-col gap-1.5">
        <h2 className={cn("font-semibold", themed ? "text-[var(--theme-text)]" : "text-amber-100")}>{t("permissions", "wayland_title", "This is a Wayland session")}</h2>
        <p className={body}>
          {t("permissions", "wayland_body", "Vorn runs here through XWayland: its global shortcuts work only while one of its windows has focus, and Vision sees only the windows of X11 programs.")}
        </p>
        <p className={body}>
          {t("permissions", "wayland_action", "To use everything, log out, choose the X11 session (for example “GNOME on Xorg”) on the login screen, and start Vorn again.")}
        </p>
      </div>
    </section>
  );
}
