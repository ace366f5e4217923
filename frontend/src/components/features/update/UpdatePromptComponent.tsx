import { AlertCircle, Loader2 } from "lucide-react";
import { useTranslation } from "../../../i18n/useTranslation";
import { shownPercent, type DownloadProgress } from "../../../lib/onboarding/update";
import { cn } from "../../ui/cn";
import { VornBrand } from "../branding/VornBrand";

export type UpdatePromptProps = {
  version: string;
  downloading?: boolean;
  /** Null while the download's length is unknown: the bar then moves without a number. */
  downloadProgress?: DownloadProgress;
  readyToInstall?: boolean;
  onInstallNow(): void;
  /** Given once an install has failed: goes on to the app without the update. */
  onAskLater?: () => void;
  releaseNotes?: string | null;
};

/** The offer of a new version, and its download once accepted. */
export function UpdatePromptComponent({ version, downloading = false, downloadProgress = 0, readyToInstall = false, onInstallNow, onAskLater }: UpdatePromptProps) {
  const { t } = useTranslation();
  const u = (key: string, fallback: string) => t("update_prompt", key, fallback);
  const percent = shownPercent(downloadProgress);
  const description = downloading
    ? u("downloading_description", "Downloading...")
    : readyToInstall ? u("ready_to_install_description", "The update has been downloaded. Restart Vorn to finish installing it.")
    : u("available_description", "A new update is ready to install. Improve performance, security, and features.");
  const cta = downloading ? u("downloading_cta", "Downloading...") : readyToInstall ? u("restart_install", "Restart and install") : u("download_update", "Download update");

  return (
    <div data-testid="update-prompt" className="flex flex-col items-center gap-5 text-white">
      <VornBrand slide forceLogoAnimation textSize="text-5xl" logoSize={38} />
      <p className="text-center text-sm text-white/70">{u("subtitle", "A new version is ready for you.")}</p>
      <section className="flex w-full flex-col gap-4 rounded-2xl border border-white/10 bg-white/[0.05] p-5">
        <div className="flex items-center justify-between gap-3">
          <h1 className="text-base font-semibold">{u("available_title", "Update available")}</h1>
          <span data-testid="update-version" className="rounded-full bg-white/10 px-2.5 py-0.5 font-mono text-xs text-white/80">v{version}</span>
        </div>
        <p data-testid="update-description" className="text-sm leading-relaxed text-white/70">{description}</p>
        {downloading && (
          <div data-testid="update-progress" data-percent={percent ?? "unknown"} className="flex flex-col gap-2 rounded-xl bg-black/30 p-3">
            <div className="flex items-center justify-between text-xs text-white/70">
              <span>{u("downloading_bar_label", "Downloading update...")}</span>
              {percent !== null && <span data-testid="update-percent" className="font-mono">{percent}%</span>}
            </div>
            <div className="h-1.5 overflow-hidden rounded-full bg-white/10">
              {percent === null
                ? <div className="h-full w-1/3 animate-pulse rounded-full bg-violet-400" />
                : <div className="h-full rounded-full bg-violet-400 transition-[width]" style={{ width: `${percent}%` }} />}
            </div>
          </div>
        )}
        <button
          type="button"
          data-testid="update-install"
          disabled={downloading}
          onClick={onInstallNow}
          className={cn(
            "inline-flex items-center justify-center gap-2 rounded-xl px-4 py-2.5 text-sm font-semibold transition",
            downloading ? "cursor-wait bg-white/15 text-white/70" : "bg-white text-black hover:bg-white/90",
          )}
        >
          {downloading && <Loader2 className="size-4 animate-spin" aria-hidden />}
          {cta}
        </button>
        {onAskLater && !downloading && (
          <div className="flex flex-col items-center gap-1.5">
            <button
              type="button"
              data-testid="update-ask-later"
              onClick={onAskLater}
              className="rounded-xl border border-white/20 px-4 py-2 text-sm font-medium text-white/85 transition hover:bg-white/10"
            >
              {u("ask_later_cta", "Remind me later")}
            </button>
            <p className="text-center text-xs text-white/55">{u("ask_later_description", "You can install it from the settings at any time.")}</p>
          </div>
        )}
        {!downloading && (
          <p className="flex gap-2 text-xs leading-relaxed text-white/55">
            <AlertCircle className="mt-0.5 size-3.5 shrink-0" aria-hidden />
            {u("footer_note", "The update will be downloaded in the background. You can continue using Vorn while we prepare the update.")}
          </p>
        )}
      </section>
    </div>
  );
}
