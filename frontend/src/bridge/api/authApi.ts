import { invoke } from "../bridge";
import { onEvent } from "../events";

/** `keychainError`: the secret store's own text while it cannot be reached (the user is then signed out). */
export type AuthState = { isAuthenticated: boolean; token: string | null; keychainError?: string };

export const authApi = {
  getAuthState: () => invoke<AuthState>("get_auth_state"),
  /** Opens the sign-in page in the browser; answers its address. */
  signIn: () => invoke<string | null>("sign_in"),
  saveToken: (token: string) => invoke<null>("save_token", { token }),
  clearToken: () => invoke<null>("clear_token"),
  signOut: () => invoke<null>("sign_out"),
  validateToken: (token: string) => invoke<Record<string, unknown>>("validate_token", { token }),
  refreshToken: (token: string) => invoke<string>("refresh_token", { token }),
  /** A deep-link sign-in completed; the token itself stays on the native side. */
  onCallbackSuccess: (handler: (payload: null) => void) => onEvent("auth:callback-success", handler),
  onCallbackError: (handler: (error: string) => void) => onEvent("auth:callback-error", handler),
  onSignedOut: (handler: (payload: null) => void) => onEvent("auth:signed-out", handler),
};
