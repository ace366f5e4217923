import { useCallback, useEffect, useRef, useState } from "react";
import { animateWindowResize } from "../bridge/animateWindowResize";
import { onEvent, sendEvent, type RailState } from "../bridge/api/pageEventsApi";
import { currentWindowApi } from "../bridge/api/currentWindowApi";
import { windowApi, type Rect } from "../bridge/api/windowApi";
import { logger } from "../lib/logger";
import { logFailure } from "../lib/failure";
import { useBridgeListener } from "./useBridgeListener";

export type RailContent = "none" | "transcript" | "context" | "history" | "translate";
export type { RailState };

const railMode = (c: RailContent) => (c === "none" ? "compact" : c);
const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
const onRailState = (h: (p: RailState) => void) => onEvent("listen:rail-state", h);
// Listen changed its own size: the rail's rectangle beside it changes with it. (Its moves carry the rail natively.)
const onListenResized = (h: (p: null) => void) => onEvent("listen:resized", h);
const onOpenContent = (h: (p: { content: string | null }) => void) => onEvent("listenrail:open-content", h);

type Eases = { out: (p: number) => number; in: (p: number) => number };
let eases: Promise<Eases> | null = null;
const loadEases = () => (eases ??= import("gsap").then(({ gsap }) => ({ out: gsap.parseEase("power3.out"), in: gsap.parseEase("power3.in") })));

async function targetRect(content: RailContent): Promise<Rect | null> {
  const first = await windowApi.getListenRailTargetRect(railMode(content));
  if (first) return first;
  await sleep(120);
  return windowApi.getListenRailTargetRect(railMode(content));
}

/** The rail's panels: one animated transition per change of the requested content, strictly in turn. */
export function useListenRail() {
  const [requested, setRequested] = useState<RailContent>("none");
  const [shown, setShown] = useState<RailContent>("transcript");
  const [expanded, setExpanded] = useState(false);
  const [contentVisible, setContentVisible] = useState(false);
  const [rail, setRail] = useState<RailState>({ isListening: false, translationEnabled: false, translateTargetLanguage: null });
  const chain = useRef<Promise<void>>(Promise.resolve());
  const recorded = useRef<RailContent>("none");
  const requestedRef = useRef<RailContent>("none");

  const transition = useCallback((next: RailContent) => {
    chain.current = chain.current.then(async () => {
      const previous = recorded.current;
      recorded.current = next;
      const expanding = next !== "none";
      if (expanding) {
        setExpanded(true);
        setShown(next);
      }
      setContentVisible(false);
      try {
        const rect = await targetRect(next);
        if (!rect) {
          logger.error("❌ getListenRailTargetRect returned null, rolling back rail expand/collapse");
          recorded.current = previous;
          setContentVisible(false);
          setExpanded(false);
          requestedRef.current = "none";
          setRequested("none");
          return;
        }
        const e = await loadEases();
        await animateWindowResize(rect.width, rect.height, { target: { x: rect.x, y: rect.y }, fps: 60, ease: expanding ? e.out : e.in });
        if (expanding) setContentVisible(true);
        else setExpanded(false);
      } catch (error) {
        logger.error("❌ Listen rail transition failed:", { error });
      }
    });
  }, []);

  const request = useCallback((next: RailContent) => {
    if (next === requestedRef.current) return;
    requestedRef.current = next;
    setRequested(next);
    transition(next);
  }, [transition]);

  const toggle = useCallback((content: RailContent) => request(requestedRef.current === content ? "none" : content), [request]);

  useEffect(() => {
    const visible = requested === "context";
    sendEvent("listenrail:context-visibility", { visible }).catch(logFailure("Failed to tell Listen about the context panel"));
    return () => {
      if (visible) sendEvent("listenrail:context-visibility", { visible: false }).catch(logFailure("Failed to tell Listen about the context panel"));
    };
  }, [requested]);

  useBridgeListener(onRailState, (p) => setRail({
    isListening: p?.isListening === true, translationEnabled: p?.translationEnabled === true,
    translateTargetLanguage: typeof p?.translateTargetLanguage === "string" ? p.translateTargetLanguage : null,
  }));
  useBridgeListener(onOpenContent, (p) => {
    if (p?.content === "context" && !rail.isListening) request("context");
  });
  // Listen shown again (possibly elsewhere) or resized: the rail puts itself beside it at once.
  const follow = () => {
    windowApi.getListenRailTargetRect(railMode(requestedRef.current)).then(async (rect) => {
      if (!rect) return;
      await currentWindowApi.setSize({ width: rect.width, height: rect.height }, "logical");
      await currentWindowApi.setPosition({ x: rect.x, y: rect.y }, "logical");
    }).catch((error: unknown) => logger.error("❌ Failed to follow the Listen window:", { error }));
  };
  useBridgeListener(windowApi.onWindowVisibilityChanged, (p) => {
    if (p?.window === "listen" && p.visible) follow();
  });
  useBridgeListener(onListenResized, follow);

  return { requested, shown, expanded, contentVisible, rail, request, toggle };
}
