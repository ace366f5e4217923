import { useState } from "react";
import { onWindowEvent, type DockZone } from "../bridge/api/pageEventsApi";
import { realtimeApi } from "../bridge/api/realtimeApi";
import { windowApi } from "../bridge/api/windowApi";
import { useBridgeListener } from "./useBridgeListener";
import { useLiveSessionOnLoad } from "./useLiveSessionOnLoad";

const INITIAL_VISIBILITY: Record<string, boolean> = { context: false, input: false, listen: false, panel: false, notes: false, vision: false };

/** Which windows are visible, by label, from "window-visibility-changed". */
export function useWindowVisibility() {
  const [visible, setVisible] = useState(INITIAL_VISIBILITY);
  useBridgeListener(windowApi.onWindowVisibilityChanged, (p) => {
    if (typeof p?.window === "string") setVisible((v) => ({ ...v, [p.window]: p.visible === true }));
  });
  return visible;
}

/**
 * Whether a Listen session is live. It follows the session alone: Listen hidden by an overlay, or closed
 * (which stops the session and so disconnects), says nothing about the session by itself.
 */
export function useListenConnection() {
  const [live, setLive] = useState(false);
  useLiveSessionOnLoad((session) => session && setLive(true));
  useBridgeListener(realtimeApi.onConnected, () => setLive(true));
  useBridgeListener(realtimeApi.onDisconnected, () => setLive(false));
  return live;
}

const onDockZone = (h: (p: DockZone) => void) => onWindowEvent("dock-zone-changed", h);

/** Where a dragged docked window would land: under the main card, or at the right. */
export function useDockZones() {
  const [zones, setZones] = useState({ middle: false, right: false });
  useBridgeListener(onDockZone, (p) => {
    if (p?.dragEnded) return setZones({ middle: false, right: false });
    const inZone = p?.inZone === true;
    if (p?.windowType === "context" || p?.windowType === "input" || p?.windowType === "listen") setZones((z) => ({ ...z, middle: inZone }));
    else setZones((z) => ({ ...z, right: inZone }));
  });
  return zones;
}
