import { useEffect, useMemo, type ComponentType } from "react";
import { RootSwitch } from "./components/RootSwitch";
import { LoadingScreen } from "./components/layout/windows/LoadingScreen";
import { useMainWindowFrame } from "./hooks/useMainWindowFrame";
import { useAppInit } from "./hooks/useAppInit";
import { useDockDrag } from "./hooks/useDockDrag";
import { useTranslation } from "./i18n/useTranslation";
import { parseRoute, type Route } from "./lib/routes";
import type { DockedWindow } from "./bridge/api/dockApi";

const hasChat = (route: Route) => route.name === "input" || route.name === "context";

// The chats' hooks are fetched with the Ask and Vision windows only, before their first render.
let ChatRoot: ComponentType<{ route: Route; isDragging: boolean }> | null = null;
export async function preloadChatRoot(route: Route): Promise<void> {
  if (hasChat(route) && !ChatRoot) ChatRoot = (await import("./components/ChatRoot")).default;
}

const dockable = (route: Route): DockedWindow | null =>
  route.name === "context" || route.name === "input" || route.name === "listen" ? route.name : null;

export function App() {
  useAppInit();
  // The frame follows the interface language too (direction, pack), whatever view is shown.
  useTranslation();
  const route = useMemo(() => parseRoute(window.location.hash), []);
  const isDragging = useDockDrag(dockable(route));
  const main = useMainWindowFrame(route.name === "main");

  useEffect(() => {
    const suppress = (e: Event) => e.preventDefault();
    document.addEventListener("contextmenu", suppress, true);
    return () => document.removeEventListener("contextmenu", suppress, true);
  }, []);

  if (route.name === "main" && !main.hubReady) return <LoadingScreen onStepChange={main.onStepChange} />;
  if (hasChat(route) && ChatRoot) return <ChatRoot route={route} isDragging={isDragging} />;
  return <RootSwitch route={route} isDragging={isDragging} />;
}
