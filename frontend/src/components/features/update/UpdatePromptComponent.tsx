import { AlertCircle, Loader2 } from "lucide-react";
import type { TextEntry } from "../../../i18n/textEntry";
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

const TEXTS = {
  subtitle: ["update_prompt", "subtitle", "A new version is ready for you."],
  title: ["update_prompt", "available_title", "Vorn v{{version}} available"],
  downloading: ["update_prompt", "downloading_description", "Downloading... {{progress}}%"],
  ready: ["update_prompt", "ready_to_install_description", "The update has been downloaded. Restart Vorn to finish installing it."],
  available: ["update_prompt", "available_description", "A new update is ready to install. Improve performance, security, and features."],
  downloadingCta: ["update_prompt", "downloading_cta", "Downloading..."],
  restart: ["update_prompt", "restart_install", "Restart and install"],
  download: ["update_prompt", "download_update", "Download update"],
  barLabel: ["update_prompt", "downloading_bar_label", "Downloading update..."],
  askLater: ["update_prompt", "ask_later_cta", "Remind me later"],
  askLaterHint: ["update_prompt", "ask_later_description", "You can install it from the settings at any time."],
  footer: ["update_prompt", "footer_note", "The update will be downloaded in the background. You can continue using Vorn while we prepare the update."],
} satisfies Record<string, TextEntry>;

/** The offer of a new version, and its download once accepted. */
export function UpdatePromptComponent({ version, downloading = false, downloadProgress = 0, readyToInstall = false, onInstallNow, onAskLater }: UpdatePromptProps) {
  const { t } = useTranslation();
  const u = (text: TextEntry) => t(...text);
  const percent = shownPercent(downloadProgress);
  // While the download's length is unknown there is no number to put in the sentence.
  const downloadingText = percent === null ? u(TEXTS.downloadingCta) : u(TEXTS.downloading).replace("{{progress}}", String(percent));
  const description = downloading ? downloadingText : readyToInstall ? u(TEXTS.ready) : u(TEXTS.available);
  const cta = downloading ? u(TEXTS.downloadingCta) : readyToInstall ? u(TEXTS.restart) : u(TEXTS.download);

  return (
    <div data-testid="update-prompt" className="flex flex-col items-center gap-5 text-white">
      <VornBrand slide forceLogoAnimation textSize="text-5xl" logoSize={38} />
      <p className="text-center text-sm text-white/70">{u(TEXTS.subtitle)}</p>
      <section className="flex w-full flex-col gap-4 rounded-2xl border border-white/10 bg-white/[0.05] p-5">
        <h1 data-testid="update-title" className="text-base font-semibold">{u(TEXTS.title).replace("{{version}}", version)}</h1>
        <p data-testid="update-description" className="text-sm leading-relaxed text-white/70">{description}</p>
        {downloading && (
          <div data-testid="update-progress" data-percent={percent ?? "unknown"} className="flex flex-col gap-2 rounded-xl bg-black/30 p-3">
            <div className="flex items-center justify-between text-xs text-white/70">
              <span>{u(TEXTS.barLabel)}</span>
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
              {u(TEXTS.askLater)}
            </button>
            <p className="text-center text-xs text-white/55">{u(TEXTS.askLaterHint)}</p>
          </div>
        )}
        {!downloading && (
          <p className="flex gap-2 text-xs leading-relaxed text-white/55">
            <AlertCircle className="mt-0.5 size-3.5 shrink-0" aria-hidden />
            {u(TEXTS.footer)}
          </p>
        )}
      </section>
    </div>
  );
}
