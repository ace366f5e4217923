import { useEffect, useState } from "react";
import { authApi, type AuthState } from "../bridge/api/authApi";
import { useBridgeListener } from "./useBridgeListener";
import { logger } from "../lib/logger";

/** `keychainError`: why the user is signed out when the desktop's secret store is out of reach. */
export type AuthStatus = { isAuthenticated: boolean; isLoading: boolean; user: null; error: string | null; keychainError: string | null };

export const AUTH_POLL_MS = 1_000;
export const AUTH_POLL_ATTEMPTS = 30;

const initial: AuthStatus = { isAuthenticated: false, isLoading: true, user: null, error: null, keychainError: null };

const keychainErrorOf = (answer: AuthState | null | undefined) =>
  typeof answer?.keychainError === "string" && answer.keychainError !== "" ? answer.keychainError : null;

/**
 * The sign-in state: asked at once and then every second until the first signed-in answer or the thirtieth
 * attempt, and kept current by the native sign-in events.
 */
export function useAuth(): AuthStatus {
  const [status, setStatus] = useState<AuthStatus>(initial);

  useEffect(() => {
    let gone = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const attempt = async (n: number) => {
      logger.debug(`[useAuth] 🔄 Attempt ${n}/${AUTH_POLL_ATTEMPTS} - calling authApi.getAuthState()...`);
      let signedIn = false;
      try {
        const answer = await authApi.getAuthState();
        signedIn = answer?.isAuthenticated === true;
        if (!gone) setStatus((s) => ({ ...s, isAuthenticated: signedIn, isLoading: false, keychainError: keychainErrorOf(answer) }));
      } catch {
        if (!gone && n === AUTH_POLL_ATTEMPTS) {
          setStatus({ isAuthenticated: false, isLoading: false, user: null, error: "Failed to get auth state", keychainError: null });
        }
      }
      if (!gone && !signedIn && n < AUTH_POLL_ATTEMPTS) timer = setTimeout(() => void attempt(n + 1), AUTH_POLL_MS);
    };
    void attempt(1);
    return () => {
      gone = true;
      clearTimeout(timer);
    };
  }, []);

  useBridgeListener(authApi.onCallbackSuccess, () => {
    authApi.getAuthState().then(
      (answer) =>
        setStatus({ isAuthenticated: answer?.isAuthenticated === true, isLoading: false, user: null, error: null, keychainError: keychainErrorOf(answer) }),
      (error: unknown) => logger.error("[useAuth] Failed to read the sign-in after the callback", { error }),
    );
  });
  useBridgeListener(authApi.onCallbackError, (error) => setStatus((s) => ({ ...s, isLoading: false, error })));
  useBridgeListener(authApi.onSignedOut, () => setStatus({ isAuthenticated: false, isLoading: false, user: null, error: null, keychainError: null }));

  return status;
}
