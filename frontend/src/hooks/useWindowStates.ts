import { useCallback, useRef, useState } from "react";
import { windowApi } from "../bridge/api/windowApi";
import { logger } from "../lib/logger";
import { useBridgeListener } from "./useBridgeListener";

export type WindowFlags = { vision: boolean; context: boolean; input: boolean; listen: boolean; panel: boolean; notes: boolean };
type Flag = keyof WindowFlags;

const CLOSED: WindowFlags = { vision: false, context: false, input: false, listen: false, panel: false, notes: false };
const DEBOUNCE_MS = 300;

// A window closed by any other means (its own close button, the native side hiding it) reports it; the
// flags follow those reports so that the next click always does what the button shows.
const FLAG_OF_WINDOW: Record<string, Flag> = { listen: "listen", context: "context", input: "input", panel: "panel", notes: "notes" };

/** Open/close handlers of the launcher bar: optimistic flags, undone when the command fails. */
export function useWindowStates() {
  const [flags, setFlags] = useState<WindowFlags>(CLOSED);
  const ref = useRef(flags);
  const lastClick = useRef<Record<string, number>>({});

  const update = useCallback((change: Partial<WindowFlags>) => {
    ref.current = { ...ref.current, ...change };
    setFlags(ref.current);
  }, []);

  useBridgeListener(windowApi.onWindowVisibilityChanged, (p) => {
    const flag = FLAG_OF_WINDOW[p?.window];
    if (flag && ref.current[flag] !== (p.visible === true)) update({ [flag]: p.visible === true });
  });

  const run = useCallback(async (name: string, flag: Flag, before: boolean, work: () => Promise<unknown>) => {
    try {
      await work();
    } catch (error) {
      logger.error(`❌ ${name} failed:`, { error });
      update({ [flag]: before });
    }
  }, [update]);

  const debounced = (name: string) => {
    const now = Date.now();
    if (now - (lastClick.current[name] ?? -Infinity) < DEBOUNCE_MS) return true;
    lastClick.current[name] = now;
    return false;
  };

  const handleListenClick = useCallback(() => {
    const before = ref.current.listen;
    const open = !before;
    update(open ? { listen: true, notes: false, panel: false } : { listen: false });
    void run("handleListenClick", "listen", before, async () => {
      if (!open) return windowApi.requestListenWindowClose();
      await windowApi.openListenWindow();
      await windowApi.openListenRailWindow();
    });
  }, [run, update]);

  const handleVisionClick = useCallback(() => {
    const before = ref.current.context;
    update(before ? { context: false } : { context: true, notes: false, panel: false });
    void run("handleVisionClick", "context", before, before ? windowApi.closeContextWindow : windowApi.openContextWindow);
  }, [run, update]);

  const handleInputClick = useCallback(() => {
    const before = ref.current.input;
    update(before ? { input: false } : { input: true, notes: false, panel: false });
    void run("handleInputClick", "input", before, before ? windowApi.closeInputWindow : windowApi.openInputWindow);
  }, [run, update]);

  const handlePanelClick = useCallback(() => {
    if (debounced("panel")) return;
    const before = ref.current.panel;
    update(before ? { panel: false } : { panel: true, notes: false });
    void run("handlePanelClick", "panel", before, before ? windowApi.closePanelWindow : windowApi.openPanelWindow);
  }, [run, update]);

  const handleNotesClick = useCallback(() => {
    if (debounced("notes")) return;
    const before = ref.current.notes;
    update(before ? { notes: false } : { notes: true, panel: false });
    void run("handleNotesClick", "notes", before, async () => {
      if (before) return windowApi.closeNotesWindow();
      await windowApi.openNotesWindow();
      await windowApi.openNotesRailWindow();
    });
  }, [run, update]);

  const handleQuit = useCallback(() => void windowApi.quit(), []);

  return { flags, handleListenClick, handleVisionClick, handleInputClick, handlePanelClick, handleNotesClick, handleQuit };
}
