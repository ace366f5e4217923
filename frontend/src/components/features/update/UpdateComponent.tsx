import { useEffect, useRef, useState } from "react";
import { updateApi } from "../../../bridge/api/updateApi";
import { useBridgeListener } from "../../../hooks/useBridgeListener";
import { useTranslation } from "../../../i18n/useTranslation";
import { failureMessage } from "../../../lib/failure";
import { logger } from "../../../lib/logger";
import { installFailureText, readOffer, type DownloadProgress, type UpdateOffer } from "../../../lib/onboarding/update";
import { useToast } from "../../ui/toast/toastContext";
import { UpdatePromptComponent } from "./UpdatePromptComponent";

export const SKIP_AFTER_MS = 100;

export type UpdateComponentProps = {
  onDecision(found: boolean): void;
  onUpdateSkipped(): void;
  onUpdateInstalled(): void;
};

/** Checks for an update once; offers it, downloads it with progress, and lets the native side restart. */
export function UpdateComponent({ onDecision, onUpdateSkipped, onUpdateInstalled }: UpdateComponentProps) {
  const { t } = useTranslation();
  const toast = useToast();
  const [offer, setOffer] = useState<UpdateOffer | null>(null);
  const [downloading, setDownloading] = useState(false);
  const [progress, setProgress] = useState<DownloadProgress>(0);
  const [ready, setReady] = useState(false);
  // After a failed install the user may go on without the update: it is offered again at the next start.
  const [failed, setFailed] = useState(false);
  const installing = useRef(false);
  const callbacks = useRef({ onDecision, onUpdateSkipped });
  useEffect(() => {
    callbacks.current = { onDecision, onUpdateSkipped };
  });

  useBridgeListener(updateApi.onProgress, ({ percent }) => {
    logger.debug("📥 Download progress:", { percent });
    setDownloading(true);
    setProgress(percent);
  });
  useBridgeListener(updateApi.onReady, () => {
    logger.info("📦 Update installed, app will restart");
    setDownloading(false);
    setReady(true);
    setProgress(100);
    onUpdateInstalled();
  });

  useEffect(() => {
    let gone = false;
    let skip: ReturnType<typeof setTimeout> | undefined;
    const none = () => {
      callbacks.current.onDecision(false);
      skip = setTimeout(() => callbacks.current.onUpdateSkipped(), SKIP_AFTER_MS);
    };
    logger.info("🔍 Starting update check...");
    updateApi.checkForUpdate().then(
      (answer) => {
        if (gone) return;
        const found = readOffer(answer);
        if (!found) return none();
        setOffer(found);
        callbacks.current.onDecision(true);
      },
      (error: unknown) => {
        logger.error("❌ Failed to check for updates:", { error });
        if (!gone) none();
      },
    );
    return () => {
      gone = true;
      clearTimeout(skip);
    };
  }, []);

  const install = async () => {
    if (installing.current) return;
    installing.current = true;
    setDownloading(true);
    setProgress(0);
    logger.info("⬇️ Starting update download + install...");
    try {
      await updateApi.installUpdate();
      logger.info("🔄 installUpdate requested; waiting for app restart");
    } catch (reason) {
      const failure = failureMessage(reason);
      logger.error("❌ Failed to install update:", { error: failure });
      setDownloading(false);
      setFailed(true);
      installing.current = false;
      const text = installFailureText(failure);
      toast.error(t("errors", text.key, text.fallback).replace("{{error}}", text.error ?? ""));
    }
  };

  if (!offer) return <div data-testid="view" data-view="UpdateWindowRoute" data-phase="checking" />;
  return (
    <main data-testid="view" data-view="UpdateWindowRoute" data-phase="prompt" className="flex min-h-screen w-full items-center justify-center bg-[#0b0d12] px-6 py-8">
      <div className="w-full max-w-[28rem]">
        <UpdatePromptComponent
          version={offer.version}
          downloading={downloading}
          downloadProgress={progress}
          readyToInstall={ready}
          onInstallNow={() => void install()}
          onAskLater={failed ? onUpdateSkipped : undefined}
          releaseNotes={offer.releaseNotes}
        />
      </div>
    </main>
  );
}
