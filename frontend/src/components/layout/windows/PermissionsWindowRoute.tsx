import { useCallback } from "react";
import { sendEvent } from "../../../bridge/api/pageEventsApi";
import { usePermissionsStatus } from "../../../hooks/usePermissionsStatus";
import { logger } from "../../../lib/logger";
import { PermissionComponent } from "../../features/permissions/PermissionComponent";

/** The permissions window: the checklist, and word to the main window once everything needed is granted. */
export default function PermissionsWindowRoute() {
  const status = usePermissionsStatus(true, 2_000);
  const onPermissionsGranted = useCallback(() => {
    sendEvent("permissions:onboarding-complete", null).catch((error: unknown) =>
      logger.error("❌ Failed to emit permissions:onboarding-complete", { error }));
  }, []);
  return (
    <PermissionComponent
      permissions={status.permissions}
      loading={status.loading}
      refresh={status.refresh}
      canContinue={status.canContinue}
      onPermissionsGranted={onPermissionsGranted}
    />
  );
}
