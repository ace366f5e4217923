import { useCallback, useEffect, useRef, useState } from "react";
import { authApi } from "../bridge/api/authApi";
import { currentWindowApi, type Monitor } from "../bridge/api/currentWindowApi";
import { onEvent } from "../bridge/api/pageEventsApi";
import { windowApi } from "../bridge/api/windowApi";
import { logFailure, logger } from "../lib/logger";
import type { OnboardingStep } from "../lib/onboarding/steps";


const MONITOR_RETRIES = 10;
const MONITOR_RETRY_MS = 100;
const HUB_SIZE = { width: 420, height: 58 };

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
const nextTurn = () => new Promise((resolve) => setTimeout(resolve, 0));

const STEP_WINDOWS = {
  auth: { open: windowApi.openAuthWindow, close: windowApi.closeAuthWindow },
  permissions: { open: windowApi.openPermissionsWindow, close: windowApi.closePermissionsWindow },
  update: { open: windowApi.openUpdateWindow, close: windowApi.closeUpdateWindow },
} as const;

async function findMonitor(): Promise<Monitor | null> {
  for (let attempt = 0; attempt <= MONITOR_RETRIES; attempt++) {
    const monitor = await currentWindowApi.currentMonitor().catch(() => null);
    if (monitor) return monitor;
    if (attempt < MONITOR_RETRIES) await sleep(MONITOR_RETRY_MS);
  }
  return currentWindowApi.primaryMonitor().catch(() => null);
}

// Changes of main's frame run one after another, each whole: a full-screen layout still waiting for its
// monitor when the launcher bar takes over would otherwise size and place "main" after the bar was
// centred, leaving the bar in the screen's corner. Each change logs its own failures and never rejects.
let frameChanges: Promise<void> = Promise.resolve();
const inTurn = (change: () => Promise<void>) => (frameChanges = frameChanges.then(change));

/** Sizes "main" to a whole screen for the onboarding. */
export const fillScreen = () => inTurn(async () => {
  const monitor = await findMonitor();
  if (!monitor) return logger.error("❌ No monitor found (currentMonitor/primaryMonitor both null)");
  const { width, height } = monitor.size;
  await currentWindowApi.setSize({ width, height }, "physical").catch(logFailure("Failed to size the main window"));
  await currentWindowApi.setPosition(monitor.position, "physical").catch(logFailure("Failed to place the main window"));
  logger.info(`✅ Window resized to screen size (${width}×${height})`);
});

/** Shows "main" as the tour's full screen, once it fills the screen. */
const showFilledScreen = () => inTurn(async () => {
  await currentWindowApi.show().catch((error: unknown) => logger.error("❌ Failed to show main window:", { error }));
});

/** Shrinks "main" to the launcher bar, centred, and shows it once the bar has been painted. */
export const becomeLauncherBar = (markReady: () => void) => inTurn(async () => {
  const step = (what: string, run: () => Promise<unknown>) =>
    run().catch((error: unknown) => logger.error(`❌ Failed to ${what} main window:`, { error }));
  await step("hide", currentWindowApi.hide);
  await step("resize", () => currentWindowApi.setSize(HUB_SIZE, "logical"));
  await step("center", currentWindowApi.center);
  markReady();
  await nextTurn();
  await step("show", currentWindowApi.show);
});

/** The main window's life: onboarding on a full screen, then the launcher bar, and back on restart or sign-out. */
export function useMainWindowFrame(isMainWindow: boolean) {
  const [step, setStep] = useState<OnboardingStep>("loading");
  const [hubReady, setHubReady] = useState(false);
  const stepRef = useRef(step);

  useEffect(() => {
    if (!isMainWindow) return;
    if (stepRef.current === "loading" || stepRef.current === "tutorial") void fillScreen();
  }, [isMainWindow]);

  useEffect(() => {
    if (!isMainWindow || !(step in STEP_WINDOWS)) return;
    const windows = STEP_WINDOWS[step as keyof typeof STEP_WINDOWS];
    currentWindowApi.hide().catch((error: unknown) => logger.error("❌ Failed to hide main window:", { error }));
    windows.open().catch((error: unknown) => logger.error(`❌ Failed to open ${step} window:`, { error }));
    return () => {
      windows.close().catch((error: unknown) => logger.error(`❌ Failed to close ${step} window:`, { error }));
    };
  }, [isMainWindow, step]);

  useEffect(() => {
    if (!isMainWindow) return;
    let gone = false;
    const offs: (() => void)[] = [];
    const hold = (p: Promise<() => void>) => p.then((off) => (gone ? off() : offs.push(off)), logFailure("Failed to listen for onboarding events"));
    hold(onEvent("tutorial:restart", () => {
      void fillScreen().then(() => {
        if (gone) return;
        stepRef.current = "loading";
        setStep("loading");
        setHubReady(false);
      });
    }));
    hold(authApi.onSignedOut(() => {
      stepRef.current = "loading";
      setStep("loading");
      setHubReady(false);
    }));
    return () => {
      gone = true;
      offs.forEach((off) => off());
    };
  }, [isMainWindow]);

  const onStepChange = useCallback((next: OnboardingStep) => {
    // Read by the mount effect, which may run after a child reported its first step.
    stepRef.current = next;
    setStep(next);
    if (next === "tutorial") void showFilledScreen();
    if (next === "done") void becomeLauncherBar(() => setHubReady(true));
  }, []);

  return { step, hubReady, onStepChange };
}
