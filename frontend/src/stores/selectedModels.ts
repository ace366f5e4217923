import { settingsStore } from "./settingsStore";

declare global {
  interface Window {
    /** The model selected per context, as the settings panel last chose it; read before the store. */
    __vornSelectedModels?: Record<string, string>;
  }
}

export function selectedModelFor(context: string): string | undefined {
  const mirrored = window.__vornSelectedModels?.[context];
  return mirrored || settingsStore.getState().getSelectedModel(context) || undefined;
}

export function selectModel(context: string, model: string): void {
  settingsStore.getState().setSelectedModel(context, model);
  window.__vornSelectedModels = { ...window.__vornSelectedModels, [context]: model };
}
