import { invoke } from "../bridge";

export type AppInfo = { version: string; platform: string };

export const appApi = {
  getVersion: () => invoke<string>("get_version"),
  getPlatform: () => invoke<string>("get_platform"),
  getAppInfo: () => invoke<AppInfo>("get_app_info"),
  openExternal: (url: string) => invoke<null>("open_external", { url }),
};
