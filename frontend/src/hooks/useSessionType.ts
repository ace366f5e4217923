import { useEffect, useState } from "react";
import { permissionsApi } from "../bridge/api/permissionsApi";
import { logger } from "../lib/logger";
import { readPermissions, type SessionType } from "../lib/onboarding/permissions";

/** The desktop session the app runs in, asked once; "unknown" until the answer comes. */
export function useSessionType(): SessionType {
  const [session, setSession] = useState<SessionType>("unknown");
  useEffect(() => {
    let gone = false;
    permissionsApi.getStatus().then(
      (status) => !gone && setSession(readPermissions(status, null).sessionType),
      (error: unknown) => logger.error("❌ Failed to read permissions", { error }),
    );
    return () => {
      gone = true;
    };
  }, []);
  return session;
}
