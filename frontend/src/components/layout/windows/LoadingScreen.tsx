import { lazy, Suspense, useCallback, useEffect, useRef, useState } from "react";
import { onEvent } from "../../../bridge/api/pageEventsApi";
import { settingsApi } from "../../../bridge/api/settingsApi";
import { useAuth } from "../../../hooks/useAuth";
import { useBridgeListener } from "../../../hooks/useBridgeListener";
import { usePermissionsStatus } from "../../../hooks/usePermissionsStatus";
import { trackEvent } from "../../../lib/analytics";
import { logger } from "../../../lib/logger";
import { needsSessionNotice } from "../../../lib/onboarding/permissions";
import {
  firstStep, stepAfterSignIn, stepAfterTutorial, stepEvent, type OnboardingStep, type Readiness,
} from "../../../lib/onboarding/steps";
import { TutorialMediaHints } from "../../Tutorial/TutorialMediaHints";

const Tutorial = lazy(() => import("../../Tutorial/Tutorial"));

export const UPDATE_CHECK_TIMEOUT_MS = 8_000;
const PERMISSIONS_POLL_MS = 1_500;

const nextTurn = () => new Promise((resolve) => setTimeout(resolve, 0));

/** The main window's onboarding: tutorial, sign-in, permissions and update check, then the launcher bar. */
export function LoadingScreen({ onStepChange }: { onStepChange: (step: OnboardingStep) => void }) {
  const [step, setStep] = useState<OnboardingStep>("loading");
  const auth = useAuth();
  const permissions = usePermissionsStatus(step === "permissions", PERMISSIONS_POLL_MS);
  const sawTutorial = useRef(false);
  const updateFound = useRef(false);
  const ready: Readiness = {
    authLoaded: !auth.isLoading,
    signedIn: auth.isAuthenticated,
    permissionsLoaded: permissions.loaded,
    canContinue: permissions.canContinue,
    sessionNotice: needsSessionNotice(permissions.permissions),
  };
  const readyRef = useRef(ready);
  const stepRef = useRef(step);
  useEffect(() => {
    readyRef.current = ready;
    stepRef.current = step;
  });

  const goTo = useCallback((next: OnboardingStep) => setStep((current) => (current === next ? current : next)), []);

  useEffect(() => {
    if (step === "tutorial") sawTutorial.current = true;
    if (step === "update") updateFound.current = false;
    onStepChange(step);
    const event = stepEvent(step, sawTutorial.current);
    if (event) trackEvent(event.name, event.properties);
  }, [step, onStepChange]);

  // The first decision waits for both states; it is taken again whenever the flow comes back to "loading".
  useEffect(() => {
    if (step !== "loading" || firstStep(ready, true) === null) return;
    let gone = false;
    void (async () => {
      await nextTurn();
      if (gone) return;
      let next: OnboardingStep | null;
      try {
        const settings = await settingsApi.getSettings();
        next = firstStep(readyRef.current, settings?.hasSeenTutorial === true);
      } catch (error) {
        logger.error("[LoadingScreen] Failed to read the settings, going to the update check", { error });
        next = "update";
      }
      if (!gone && next) goTo(next);
    })();
    return () => {
      gone = true;
    };
  }, [step, ready.authLoaded, ready.permissionsLoaded, goTo]); // eslint-disable-line react-hooks/exhaustive-deps

  // Signed in: the sign-in window's step is over as soon as the permissions are known.
  const afterSignIn = step === "auth" ? stepAfterSignIn(ready) : null;
  if (afterSignIn) setStep(afterSignIn);

  useEffect(() => {
    if (step !== "update") return;
    const timer = setTimeout(() => {
      if (updateFound.current) return;
      logger.info("[LoadingScreen] ⏱️ Update check timed out, continuing to app");
      goTo("done");
    }, UPDATE_CHECK_TIMEOUT_MS);
    return () => clearTimeout(timer);
  }, [step, goTo]);

  useBridgeListener((h) => onEvent("permissions:onboarding-complete", h), () => stepRef.current === "permissions" && goTo("update"));
  useBridgeListener((h) => onEvent("update:found", h), () => {
    if (stepRef.current === "update") updateFound.current = true;
  });
  useBridgeListener((h) => onEvent("update:onboarding-complete", h), () => stepRef.current === "update" && goTo("done"));

  const finishTutorial = useCallback(async () => {
    try {
      const settings = await settingsApi.getSettings();
      await settingsApi.saveSettings({ ...settings, hasSeenTutorial: true });
    } catch (error) {
      logger.error("❌ Failed to save tutorial progress", { error });
    }
    goTo(stepAfterTutorial(readyRef.current));
  }, [goTo]);

  if (step !== "tutorial") return <div data-view="LoadingScreen" data-step={step} />;
  return (
    <div data-view="LoadingScreen" data-step={step}>
      <TutorialMediaHints />
      <Suspense fallback={null}>
        <Tutorial isVisible onComplete={finishTutorial} onSkip={finishTutorial} />
      </Suspense>
    </div>
  );
}
