import { useEffect, useMemo } from "react";
import { RootSwitch } from "./components/RootSwitch";
import { LoadingScreen } from "./components/layout/windows/LoadingScreen";
import { useMainWindowFrame } from "./hooks/useMainWindowFrame";
import { useAppInit } from "./hooks/useAppInit";
import { useAskChat } from "./hooks/useAskChat";
import { useDockDrag } from "./hooks/useDockDrag";
import { useVisionAnalysis } from "./hooks/useVisionAnalysis";
import { useTranslation } from "./i18n/useTranslation";
import { parseRoute, type Route } from "./lib/routes";
import type { DockedWindow } from "./bridge/api/dockApi";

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
  if (route.name === "input") return <AskRoot route={route} isDragging={isDragging} />;
  if (route.name === "context") return <VisionRoot route={route} isDragging={isDragging} />;
  return <RootSwitch route={route} isDragging={isDragging} />;
}

// The chats' state lives at the root of their own window only, so that the views stay thin and no other
// window carries it.
function AskRoot({ route, isDragging }: { route: Route; isDragging: boolean }) {
  const ask = useAskChat();
  return <RootSwitch route={route} isDragging={isDragging} chats={{ ask }} />;
}

function VisionRoot({ route, isDragging }: { route: Route; isDragging: boolean }) {
  const vision = useVisionAnalysis();
  return <RootSwitch route={route} isDragging={isDragging} chats={{ vision }} />;
}
