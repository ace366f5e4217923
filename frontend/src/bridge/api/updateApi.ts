import { invoke } from "../bridge";
import { onEvent, type UpdateProgress } from "../events";

export type { UpdateProgress };

export type UpdateCheck = { available: boolean; version: string | null; body: string | null };

export const updateApi = {
  checkForUpdate: () => invoke<UpdateCheck>("check_for_update"),
  /** Downloads, installs and restarts; callers must not rely on this resolving first. */
  installUpdate: () => invoke<null>("install_update"),
  /** `percent` is null while the download's length is unknown. */
  onProgress: (handler: (progress: UpdateProgress) => void) => onEvent("update:progress", handler),
  onReady: (handler: (payload: null) => void) => onEvent("update:ready", handler),
};
