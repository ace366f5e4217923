import { useEffect } from "react";
import type { OnboardingStep } from "../../../hooks/useMainWindowFrame";

/**
 * Stands in for the onboarding flow until it is built: it reports the end of onboarding at once, so the
 * main window becomes the launcher bar.
 */
export function LoadingScreen({ onStepChange }: { onStepChange: (step: OnboardingStep) => void }) {
  useEffect(() => onStepChange("done"), [onStepChange]);
  return <div data-testid="view" data-view="LoadingScreen" />;
}
