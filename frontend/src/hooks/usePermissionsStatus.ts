import { useCallback, useEffect, useRef, useState } from "react";
import { permissionsApi } from "../bridge/api/permissionsApi";
import type { MicrophoneStatus } from "../bridge/microphone";
import { logger } from "../lib/logger";
import { canContinue, readPermissions, type Permissions } from "../lib/onboarding/permissions";

export type PermissionsState = {
  permissions: Permissions | null;
  loading: boolean;
  /** The first check has answered. */
  loaded: boolean;
  canContinue: boolean;
  refresh(): Promise<void>;
};

/** The permission checklist, checked at once and then every `intervalMs` while `poll` holds. */
export function usePermissionsStatus(poll = true, intervalMs = 2_000): PermissionsState {
  const [permissions, setPermissions] = useState<Permissions | null>(null);
  const [loading, setLoading] = useState(false);
  const gone = useRef(false);

  const check = useCallback(async (forceProbe: boolean) => {
    await Promise.resolve();
    if (gone.current) return;
    setLoading(true);
    try {
      const [status, microphone] = await Promise.all([
        permissionsApi.getStatus().catch((error: unknown) => (logger.error("❌ Failed to read permissions", { error }), null)),
        permissionsApi.getMicrophoneStatus({ forceProbe }).catch((): MicrophoneStatus => "not-determined"),
      ]);
      if (!gone.current) setPermissions(readPermissions(status, microphone));
    } finally {
      if (!gone.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    gone.current = false;
    void check(false);
    return () => {
      gone.current = true;
    };
  }, [check]);

  useEffect(() => {
    if (!poll) return;
    const timer = setInterval(() => void check(false), intervalMs);
    return () => clearInterval(timer);
  }, [poll, intervalMs, check]);

  const refresh = useCallback(() => check(true), [check]);
  return { permissions, loading, loaded: permissions !== null, canContinue: permissions !== null && canContinue(permissions), refresh };
}
