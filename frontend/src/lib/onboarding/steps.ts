/** The onboarding of the main window, step by step, as pure decisions over what the page knows. */
export type OnboardingStep = "loading" | "tutorial" | "auth" | "permissions" | "update" | "done";

export type Readiness = {
  /** The sign-in state has had its first answer. */
  authLoaded: boolean;
  signedIn: boolean;
  /** The permission check has had its first answer. */
  permissionsLoaded: boolean;
  canContinue: boolean;
  /** A Wayland session whose notice this user has not seen: the permissions step shows it. */
  sessionNotice?: boolean;
};

const afterPermissionsKnown = (ready: Readiness): OnboardingStep => (ready.canContinue && !ready.sessionNotice ? "update" : "permissions");

/** Where the flow starts once both states have loaded; null while one is still loading. */
export function firstStep(ready: Readiness, hasSeenTutorial: boolean): OnboardingStep | null {
  if (!ready.authLoaded || !ready.permissionsLoaded) return null;
  if (!hasSeenTutorial) return "tutorial";
  return stepAfterTutorial(ready);
}

/** After the tour: sign-in, then permissions, then the update check; "loading" while a state is unknown. */
export function stepAfterTutorial(ready: Readiness): OnboardingStep {
  if (!ready.authLoaded) return "loading";
  if (!ready.signedIn) return "auth";
  if (!ready.permissionsLoaded) return "loading";
  return afterPermissionsKnown(ready);
}

/** Leaves the sign-in step as soon as the user is signed in and the permissions are known. */
export function stepAfterSignIn(ready: Readiness): OnboardingStep | null {
  if (!ready.signedIn || !ready.permissionsLoaded) return null;
  return afterPermissionsKnown(ready);
}

/** The analytics event of a step, if it has one. */
export function stepEvent(step: OnboardingStep, sawTutorial: boolean): { name: string; properties: Record<string, unknown> } | null {
  if (step === "loading") return null;
  if (step === "done") return { name: "onboarding.completed", properties: { firstRun: sawTutorial } };
  return { name: "onboarding.step_reached", properties: { step } };
}
