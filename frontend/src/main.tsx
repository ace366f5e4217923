import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App, preloadChatRoot } from "./App";
import { ensureTransport } from "./bridge/bridge";
import { answerQuitFlush } from "./bridge/quitFlush";
import { ErrorBoundary } from "./components/common/errors/ErrorBoundary";
import { preloadRouteView } from "./components/RootSwitch";
import { ToastProvider } from "./components/ui/toast/ToastProvider";
import { flushPendingSaves } from "./features/notes/hooks/pendingSaves";
import { isSupportedLanguage, storedLanguage } from "./i18n/languages";
import { loadLanguagePack } from "./i18n/translate";
import { startAnalytics } from "./lib/analytics";
import { parseRoute } from "./lib/routes";
import { installBridgeSettingsEffects } from "./stores/settingsEffects";
import { paintStoredTheme } from "./stores/themeStore";
import "./index.css";

function startLanguage(): string {
  const language = storedLanguage();
  return isSupportedLanguage(language) ? language : "en";
}

function render(): void {
  const root = document.getElementById("root");
  if (!root) return;
  try {
    createRoot(root).render(
      <StrictMode>
        <ErrorBoundary scope="page">
          <ToastProvider>
            <App />
          </ToastProvider>
        </ErrorBoundary>
      </StrictMode>,
    );
  } catch {
    // nothing more to show than an empty window
  }
}

paintStoredTheme();
void startAnalytics();
void ensureTransport();
installBridgeSettingsEffects();
answerQuitFlush(flushPendingSaves);
// The text pack and the route's code arrive in parallel; any of them failing still renders.
const route = parseRoute(window.location.hash);
void Promise.allSettled([loadLanguagePack(startLanguage()), preloadRouteView(route), preloadChatRoot(route)]).then(render);
