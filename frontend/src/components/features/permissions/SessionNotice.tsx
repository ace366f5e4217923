import { TriangleAlert } from "lucide-react";
import { useTranslation } from "../../../i18n/useTranslation";

/** Says what a Wayland session takes away, and how to get it back. */
export function SessionNotice() {
  const { t } = useTranslation();
  return (
    <section data-testid="wayland-notice" className="flex gap-3 rounded-xl border border-amber-400/40 bg-amber-400/10 p-4 text-sm">
      <TriangleAlert className="mt-0.5 size-4 shrink-0 text-amber-300" aria-hidden />
      <div className="flex flex-col gap-1.5">
        <h2 className="font-semibold text-amber-100">{t("permissions", "wayland_title", "This is a Wayland session")}</h2>
        <p className="leading-relaxed text-white/80">
          {t("permissions", "wayland_body", "Vorn runs here through XWayland: its global shortcuts work only while one of its windows has focus, and Vision sees only the windows of X11 programs.")}
        </p>
        <p className="leading-relaxed text-white/80">
          {t("permissions", "wayland_action", "To use everything, log out, choose the X11 session (for example “GNOME on Xorg”) on the login screen, and start Vorn again.")}
        </p>
      </div>
    </section>
  );
}
