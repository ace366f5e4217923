import { useEffect, useMemo } from "react";
import { RootSwitch } from "./components/RootSwitch";
import { LoadingScreen } from "./components/layout/windows/LoadingScreen";
import { useMainWindowFrame } from "./hooks/useMainWindowFrame";
import { useAppInit } from "./hooks/useAppInit";
import { useDockDrag } from "./hooks/useDockDrag";
import { useTranslation } from "./i18n/useTranslation";
import { parseRoute, type RouteFlags } from "./lib/route";
import type { DockedWindow } from "./bridge/api/dockApi";

function dockable(flags: RouteFlags): DockedWindow | null {
  if (flags.isContextWindow) return "context";
  if (flags.isInputWindow) return "input";
  if (flags.isListenWindow) return "listen";
  return null;
}

export function App() {
  useAppInit();
  // The frame follows the interface language too (direction, pack), whatever view is shown.
  useTranslation();
  const flags = useMemo(() => parseRoute(window.location.hash), []);
  const isDragging = useDockDrag(dockable(flags));
  const main = useMainWindowFrame(flags.isMainWindow);

  useEffect(() => {
    const suppress = (e: Event) => e.preventDefault();
    document.addEventListener("contextmenu", suppress, true);
    return () => document.removeEventListener("contextmenu", suppress, true);
  }, []);

  if (flags.isMainWindow && !main.hubReady) return <LoadingScreen onStepChange={main.onStepChange} />;
  return <RootSwitch flags={flags} isDragging={isDragging} />;
}
