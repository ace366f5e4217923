import { invoke, listen } from "../bridge";

export type AuthState = { isAuthenticated: boolean; token: string | null };

export const authApi = {
  getAuthState: () => invoke<AuthState>("get_auth_state"),
  signIn: () => invoke<null>("sign_in"),
  saveToken: (token: string) => invoke<null>("save_token", { token }),
  clearToken: () => invoke<null>("clear_token"),
  signOut: () => invoke<null>("sign_out"),
  validateToken: (token: string) => invoke<Record<string, unknown>>("validate_token", { token }),
  refreshToken: (token: string) => invoke<string>("refresh_token", { token }),
  onCallbackSuccess: (handler: (token: string) => void) =>
    listen<{ token: string }>("auth:callback-success", (e) => handler(e.payload?.token)),
  onCallbackError: (handler: (error: string) => void) => listen<string>("auth:callback-error", (e) => handler(e.payload)),
  onSignedOut: (handler: () => void) => listen("auth:signed-out", () => handler()),
};
