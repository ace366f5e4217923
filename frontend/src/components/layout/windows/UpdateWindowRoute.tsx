import { useCallback } from "react";
import { sendEvent } from "../../../bridge/api/pageEventsApi";
import { windowApi } from "../../../bridge/api/windowApi";
import { logger } from "../../../lib/logger";
import { UpdateComponent } from "../../features/update/UpdateComponent";

const finishOnboarding = () =>
  sendEvent("update:onboarding-complete", null).catch((error: unknown) => logger.error("❌ Failed to emit update:onboarding-complete", { error }));

/** The update window: built hidden, shown only when an update is offered. */
export default function UpdateWindowRoute() {
  const onDecision = useCallback((found: boolean) => {
    if (!found) return void finishOnboarding();
    sendEvent("update:found", null).catch((error: unknown) => logger.error("❌ Failed to emit update:found", { error }));
    windowApi.showUpdateWindow().catch((error: unknown) => logger.error("❌ Failed to show update window", { error }));
  }, []);
  return <UpdateComponent onDecision={onDecision} onUpdateSkipped={finishOnboarding} onUpdateInstalled={() => undefined} />;
}
