import { useCallback, useState } from "react";
import { updateApi } from "../../../bridge/api/updateApi";
import { useBridgeListener } from "../../../hooks/useBridgeListener";
import { useTranslation } from "../../../i18n/useTranslation";
import { failureMessage } from "../../../lib/failure";

export type UpdatePhase = "idle" | "checking" | "upToDate" | "available" | "downloading" | "installed" | "error";

const fill = (text: string, name: string, value: string) => text.replace(`{{${name}}}`, value).replace(`{${name}}`, value);

/** Check for a new version, then download and install it, with the texts of each step. */
export function useUpdateFlow() {
  const { t } = useTranslation();
  const [phase, setPhase] = useState<UpdatePhase>("idle");
  const [version, setVersion] = useState<string | null>(null);
  const [percent, setPercent] = useState(0);
  const [error, setError] = useState<string | null>(null);

  // A download without a known length reports no percentage: the bar then stays where it is.
  useBridgeListener(updateApi.onProgress, ({ percent: next }) => {
    if (next !== null) setPercent(next);
  });
  useBridgeListener(updateApi.onReady, () => setPhase("installed"));

  const check = useCallback(async () => {
    setError(null);
    setPhase("checking");
    try {
      const result = await updateApi.checkForUpdate();
      if (result?.available && result.version) {
        setVersion(result.version);
        setPhase("available");
      } else {
        setPhase("upToDate");
      }
    } catch (reason) {
      setError(failureMessage(reason) || t("settings", "update_check_error_status", "Unable to check for updates."));
      setPhase("error");
    }
  }, [t]);

  const install = useCallback(async () => {
    setError(null);
    setPercent(0);
    setPhase("downloading");
    try {
      await updateApi.installUpdate();
    } catch (reason) {
      setError(failureMessage(reason) || t("settings", "update_download_error_status", "Download failed."));
      setPhase("error");
    }
  }, [t]);

  let status: string | null = null;
  if (phase === "checking") status = t("settings", "checking_updates_status", "Checking for updates…");
  else if (phase === "upToDate") status = t("settings", "update_not_available_status", "Your app is up to date.");
  else if (phase === "available") status = fill(t("settings", "update_available_status", "Update available: v{{version}}"), "version", version ?? "");
  else if (phase === "downloading") {
    status = percent > 0
      ? fill(t("settings", "update_downloading_status", "Downloading update… {{percent}}%"), "percent", String(Math.round(percent)))
      : t("settings", "update_start_download_status", "Starting download…");
  } else if (phase === "installed") status = t("settings", "update_ready_status", "Update installed. Please restart to apply.");
  else if (phase === "error") status = error;

  return { phase, percent, status, check, install };
}
