import { sendEvent } from "../bridge/api/pageEventsApi";
import { notesApi } from "../bridge/api/notesApi";
import { settingsApi } from "../bridge/api/settingsApi";
import { windowApi } from "../bridge/api/windowApi";
import { installSettingsEffects } from "./settingsStore";

/** The settings store's intents, carried out through the native bridge. */
export function installBridgeSettingsEffects(): void {
  installSettingsEffects({
    saveNative: settingsApi.saveSettings,
    registerShortcut: settingsApi.registerAppShortcut,
    cleanupOldNotes: notesApi.cleanupOldNotes,
    closePanelWindow: windowApi.closePanelWindow,
    announceTutorialRestart: () => sendEvent("tutorial:restart", null),
  });
}
