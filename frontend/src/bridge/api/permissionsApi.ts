import { invoke } from "../bridge";
import { getMicrophoneStatus, requestMicrophone } from "../microphone";

/** `sessionType` is the desktop session the app runs in on Linux ("x11" or "wayland"); absent elsewhere. */
export type PermissionsStatus = { screen: string; accessibility: string; platform: string; sessionType?: string };
export type SettingsPane = "screen" | "microphone" | "accessibility";

export const permissionsApi = {
  getStatus: () => invoke<PermissionsStatus>("get_permissions_status"),
  /** True when a settings program was opened; false when the desktop has none for that kind. */
  openSettings: (kind: SettingsPane) => invoke<boolean>("open_settings_pane", { kind }),
  requestScreenCapture: () => invoke<unknown>("request_screen_capture_access"),
  requestMicrophone,
  getMicrophoneStatus,
  restart: () => invoke<null>("plugin:process|restart"),
};
