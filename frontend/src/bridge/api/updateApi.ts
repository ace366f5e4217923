import { invoke, listen } from "../bridge";

export type UpdateCheck = { available: boolean; version: string | null; body: string | null };

export const updateApi = {
  checkForUpdate: () => invoke<UpdateCheck>("check_for_update"),
  /** Downloads, installs and restarts; callers must not rely on this resolving first. */
  installUpdate: () => invoke<null>("install_update"),
  onProgress: (handler: (percent: number) => void) =>
    listen<{ percent: number }>("update:progress", (e) => handler(e.payload?.percent)),
  onReady: (handler: () => void) => listen("update:ready", () => handler()),
};
