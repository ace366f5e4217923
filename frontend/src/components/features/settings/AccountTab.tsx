import { GraduationCap, LogIn, LogOut } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { authApi } from "../../../bridge/api/authApi";
import { windowApi } from "../../../bridge/api/windowApi";
import { useTranslation } from "../../../i18n/useTranslation";
import { resetAnalytics, trackEvent } from "../../../lib/analytics";
import { logFailure, logger } from "../../../lib/logger";
import { useSettingsStore } from "../../../stores/settingsStore";
import { useToast } from "../../ui/toast/toastContext";
import { ConfirmResetModal } from "./shared/ConfirmResetModal";
import { BUTTON, DANGER_BUTTON, PRIMARY_BUTTON } from "./shared/controls";
import { SettingsSection } from "./shared/SettingsSection";

// The native sign-out hides the windows; the panel then closes itself, as a panel.
const CLOSE_AFTER_SIGN_OUT_MS = 500;

/** Whether a session token is held, following sign-in and sign-out; null until the first answer. */
function useSignedIn(): boolean | null {
  const [signedIn, setSignedIn] = useState<boolean | null>(null);
  useEffect(() => {
    let gone = false;
    const readFailed = logFailure("Failed to read the sign-in state");
    authApi.getAuthState().then((s) => !gone && setSignedIn(s?.isAuthenticated === true), (error: unknown) => {
      readFailed(error);
      if (!gone) setSignedIn(false);
    });
    const stops = [authApi.onCallbackSuccess(() => !gone && setSignedIn(true)), authApi.onSignedOut(() => !gone && setSignedIn(false))];
    return () => {
      gone = true;
      stops.forEach((s) => void s.then((stop) => stop(), logFailure("Failed to stop an account listener")));
    };
  }, []);
  return signedIn;
}

export function AccountTab() {
  const { t } = useTranslation();
  const toast = useToast();
  const signedIn = useSignedIn();
  const restartTutorial = useSettingsStore((s) => s.restartTutorial);
  const [confirming, setConfirming] = useState(false);
  const [signingOut, setSigningOut] = useState(false);
  const [opening, setOpening] = useState(false);
  const openingRef = useRef(false);

  const signOut = async () => {
    setConfirming(false);
    setSigningOut(true);
    trackEvent("auth.sign_out_clicked");
    try {
      await authApi.signOut();
      try {
        resetAnalytics();
      } catch (error) {
        logger.error("Telemetry reset failed", { error });
      }
      setTimeout(() => void windowApi.closePanelWindow().catch(logFailure("Failed to close the panel after sign-out")), CLOSE_AFTER_SIGN_OUT_MS);
    } catch (error) {
      logger.error("[AccountTab] Sign out failed:", { error });
      toast.error(t("settings", "toast_signout_failed_now", "Unable to sign out right now."));
    } finally {
      setSigningOut(false);
    }
  };

  const signIn = () => authApi.signIn().catch(() => toast.error(t("settings", "toast_signin_failed_now", "Unable to open sign in flow.")));

  // Busy until the tour was asked for: a double click asks once, and "Opening..." shows meanwhile.
  const tutorial = async () => {
    if (openingRef.current) return;
    openingRef.current = true;
    setOpening(true);
    trackEvent("settings.restart_tutorial_clicked");
    try {
      await restartTutorial();
    } catch {
      toast.error(t("settings", "toast_tutorial_open_failed", "Unable to open the tutorial right now."));
    } finally {
      openingRef.current = false;
      setOpening(false);
    }
  };

  return (
    <div className="flex flex-col gap-3" data-testid="account-tab">
      <SettingsSection title={t("settings", "account", "Account")} description={t("settings", "account_description", "")}>
        {/* Neither button until the state is known: a signed-in user never sees "Sign in" turn into "Sign out". */}
        <div className="min-h-7" data-testid="account-state" data-signed-in={signedIn ?? undefined}>
          {signedIn === null ? null : signedIn ? (
            <button type="button" className={DANGER_BUTTON} disabled={signingOut} onClick={() => setConfirming(true)}>
              <LogOut className="h-3.5 w-3.5" aria-hidden />
              {signingOut ? t("settings", "signing_out", "Closing and signing out...") : t("settings", "sign_out", "Sign out")}
            </button>
          ) : (
            <button type="button" className={PRIMARY_BUTTON} onClick={() => void signIn()}>
              <LogIn className="h-3.5 w-3.5" aria-hidden />{t("settings", "sign_in_btn", "Sign in")}
            </button>
          )}
        </div>
      </SettingsSection>
      <SettingsSection title={t("settings", "restart_tutorial", "Restart tutorial")}
        description={t("settings", "restart_tutorial_help", "Open the guided tutorial again in a dedicated window.")}>
        <div>
          <button type="button" className={BUTTON} disabled={opening} onClick={() => void tutorial()}>
            <GraduationCap className="h-3.5 w-3.5" aria-hidden />
            {opening ? t("settings", "opening_tutorial", "Opening...") : t("settings", "restart_tutorial", "Restart tutorial")}
          </button>
        </div>
      </SettingsSection>
      <ConfirmResetModal
        open={confirming}
        busy={signingOut}
        title={t("settings", "confirm_sign_out_title", "Confirm sign out")}
        message={t("settings", "confirm_sign_out_message", "")}
        confirmText={t("settings", "confirm_logout_button", "Sign out")}
        onCancel={() => setConfirming(false)}
        onConfirm={() => void signOut()}
      />
    </div>
  );
}
