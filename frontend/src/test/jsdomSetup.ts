import { configure } from "@testing-library/react";
import { installBridgeSettingsEffects } from "../stores/settingsEffects";

// waitFor and findBy* wait for their condition; their limit is only a hang guard, the same as a test's,
// not the one second a loaded machine can overrun.
configure({ asyncUtilTimeout: 30_000 });

// jsdom lays nothing out, so it has no ResizeObserver; lists that follow their size see no change there.
class NoLayoutResizeObserver {
  observe(): void {}
  unobserve(): void {}
  disconnect(): void {}
}
globalThis.ResizeObserver ??= NoLayoutResizeObserver as unknown as typeof ResizeObserver;

// As at the page's start-up: the settings store's intents go through the bridge (the test's transport).
installBridgeSettingsEffects();
