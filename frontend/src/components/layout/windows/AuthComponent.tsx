import { useEffect, useState } from "react";
import { authApi } from "../../../bridge/api/authApi";
import { useAuth } from "../../../hooks/useAuth";
import { useTranslation } from "../../../i18n/useTranslation";
import { trackEvent } from "../../../lib/analytics";
import { failureMessage } from "../../../lib/failure";
import { logger } from "../../../lib/logger";
import { OnboardingScreen } from "../../features/onboarding/OnboardingScreen";
import { SignInAddress } from "./SignInAddress";

export const RETRY_AFTER_MS = 8_000;
export const WAIT_RESET_MS = 30_000;

/**
 * The sign-in window: opens the browser's sign-in page and waits for the deep link. It never closes itself;
 * the main window's onboarding sees the sign-in and moves on.
 */
export default function AuthComponent() {
  const { t } = useTranslation();
  const { error, keychainError } = useAuth();
  const [waiting, setWaiting] = useState(false);
  const [showRetry, setShowRetry] = useState(false);
  // Each press starts the waiting timers afresh.
  const [attempt, setAttempt] = useState(0);
  // The address the browser was asked to open, offered while waiting for a browser that may not come up.
  const [address, setAddress] = useState<string | null>(null);
  // Why the last sign-in did not go on: the browser could not be opened, or the wait ran out.
  const [notice, setNotice] = useState<string | null>(null);

  useEffect(() => {
    if (!waiting) return;
    const retry = setTimeout(() => setShowRetry(true), RETRY_AFTER_MS);
    const reset = setTimeout(() => {
      setWaiting(false);
      setShowRetry(false);
      setNotice(t("auth", "timed_out", "The sign-in timed out. Press Sign in to try again."));
    }, WAIT_RESET_MS);
    return () => {
      clearTimeout(retry);
      clearTimeout(reset);
    };
  }, [waiting, attempt]); // eslint-disable-line react-hooks/exhaustive-deps

  const signIn = async () => {
    setAttempt((n) => n + 1);
    setWaiting(true);
    setShowRetry(false);
    setNotice(null);
    trackEvent("auth.sign_in_clicked");
    try {
      const opened = await authApi.signIn();
      setAddress(typeof opened === "string" && opened ? opened : null);
    } catch (reason) {
      logger.error("❌ Failed to open sign-in page", { error: reason });
      trackEvent("auth.sign_in_failed", { stage: "open_browser" });
      setWaiting(false);
      setNotice(t("auth", "browser_failed", "Your browser could not be opened: {{error}}").replace("{{error}}", failureMessage(reason)));
    }
  };

  return (
    <OnboardingScreen view="AuthComponent">
      <p className="text-base text-white/80">{t("auth", "subtitle", "Sign in to continue")}</p>
      {keychainError && (
        <div role="status" data-testid="auth-keychain" className="w-full max-w-xs rounded-lg border border-amber-300/40 bg-amber-400/10 px-3 py-2 text-center text-sm text-amber-100">
          <p>{t("auth", "keychain_unreachable", "Your desktop's keyring can't be reached, so Vorn can't keep you signed in.")}</p>
          <p data-testid="auth-keychain-detail" className="mt-1 break-words text-xs text-amber-100/70">{keychainError}</p>
        </div>
      )}
      {notice && !waiting && (
        <p role="alert" data-testid="auth-notice" className="w-full max-w-xs rounded-lg border border-amber-300/40 bg-amber-400/10 px-3 py-2 text-center text-sm text-amber-100">
          {notice}
        </p>
      )}
      {error && (
        <p role="alert" data-testid="auth-error" className="w-full max-w-xs rounded-lg border border-rose-400/40 bg-rose-500/10 px-3 py-2 text-center text-sm text-rose-200">
          {error}
        </p>
      )}
      <button
        type="button"
        data-testid="auth-sign-in"
        disabled={waiting}
        onClick={() => void signIn()}
        className="w-full max-w-xs rounded-xl bg-white px-5 py-3 text-sm font-semibold text-black transition hover:bg-white/90 disabled:cursor-wait disabled:bg-white/60"
      >
        {waiting ? t("auth", "waiting", "Waiting for browser...") : t("auth", "sign_in", "Sign in")}
      </button>
      {waiting && (
        <p className="max-w-xs text-center text-xs leading-relaxed text-white/60">
          {t("auth", "waiting_hint", "Complete sign-in in your browser — you'll be redirected back automatically.")}
        </p>
      )}
      {waiting && address && <SignInAddress address={address} />}
      {showRetry && (
        <button type="button" data-testid="auth-retry" onClick={() => void signIn()} className="text-xs text-white/70 underline underline-offset-4 hover:text-white">
          {t("auth", "retry", "Didn't work? Try again")}
        </button>
      )}
    </OnboardingScreen>
  );
}
