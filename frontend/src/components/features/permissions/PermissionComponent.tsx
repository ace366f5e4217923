import { RefreshCw } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "../../../i18n/useTranslation";
import { trackEvent } from "../../../lib/analytics";
import { canGoOnWithout, markSessionNoticeSeen, needsSessionNotice, type Permissions } from "../../../lib/onboarding/permissions";
import { OnboardingScreen } from "../onboarding/OnboardingScreen";
import { MicrophoneRow } from "./MicrophoneRow";
import { SessionNotice } from "./SessionNotice";

export const GRANTED_HANDOFF_MS = 500;

export type PermissionComponentProps = {
  permissions: Permissions | null;
  loading: boolean;
  refresh(): Promise<void>;
  canContinue: boolean;
  onPermissionsGranted(): void;
};

/**
 * What the app needs from this computer. On Linux only the microphone asks for consent; the desktop
 * session decides whether shortcuts and screen grabs reach every window, so it is named plainly.
 */
export function PermissionComponent({ permissions, loading, refresh, canContinue, onPermissionsGranted }: PermissionComponentProps) {
  const { t } = useTranslation();
  const [refreshing, setRefreshing] = useState(false);
  // Once everything needed is granted the view stays complete, whatever later polls say. A Wayland
  // session's notice waits for the user to have read it.
  const [complete, setComplete] = useState(false);
  const showNotice = needsSessionNotice(permissions);
  if (!complete && permissions !== null && !loading && canContinue && !showNotice) setComplete(true);

  useEffect(() => trackEvent("permissions.onboarding.viewed"), []);

  useEffect(() => {
    const again = () => void refresh();
    const onVisible = () => document.visibilityState === "visible" && again();
    window.addEventListener("focus", again);
    document.addEventListener("visibilitychange", onVisible);
    return () => {
      window.removeEventListener("focus", again);
      document.removeEventListener("visibilitychange", onVisible);
    };
  }, [refresh]);

  useEffect(() => {
    if (!complete) return;
    trackEvent("permissions.onboarding.completed", { restarted: false });
    const timer = setTimeout(onPermissionsGranted, GRANTED_HANDOFF_MS);
    return () => clearTimeout(timer);
  }, [complete, onPermissionsGranted]);

  if (complete) return <OnboardingScreen view="PermissionComponent" />;

  const goOn = () => {
    if (permissions?.sessionType === "wayland") markSessionNoticeSeen();
    setComplete(true);
  };
  const mayGoOn = permissions !== null && (canGoOnWithout(permissions) || (canContinue && showNotice));

  const refreshNow = async () => {
    setRefreshing(true);
    try {
      await refresh();
    } finally {
      setRefreshing(false);
    }
  };

  return (
    <OnboardingScreen view="PermissionComponent">
      <div className="flex w-full max-w-lg flex-col gap-4">
        <div className="flex items-center justify-between gap-4">
          <h1 className="text-lg font-semibold">{t("permissions", "heading", "Let’s get your setup ready.")}</h1>
          <button
            type="button"
            data-testid="permissions-refresh"
            disabled={loading || refreshing}
            onClick={() => void refreshNow()}
            className="inline-flex shrink-0 items-center gap-2 rounded-lg border border-white/15 px-3 py-1.5 text-xs text-white/80 hover:bg-white/10 disabled:opacity-50"
          >
            <RefreshCw className={refreshing ? "size-3.5 animate-spin" : "size-3.5"} aria-hidden />
            {refreshing ? t("permissions", "refreshing", "Refreshing...") : t("permissions", "refresh", "Refresh status")}
          </button>
        </div>
        <MicrophoneRow status={permissions?.microphone ?? null} refresh={refresh} />
        <p className="text-xs leading-relaxed text-white/60">
          {t("permissions", "linux_note", "On Linux only the microphone asks for your consent: screen capture and global shortcuts need no permission.")}
        </p>
        {permissions?.sessionType === "wayland" && <SessionNotice />}
        {mayGoOn && (
          <button
            type="button"
            data-testid="permissions-continue"
            onClick={goOn}
            className="self-end rounded-lg bg-white px-4 py-2 text-sm font-semibold text-black hover:bg-white/90"
          >
            {canContinue ? t("permissions", "continue", "Continue") : t("permissions", "continue_without_microphone", "Continue without a microphone")}
          </button>
        )}
      </div>
    </OnboardingScreen>
  );
}
