import { Glasses, Mic, MessageCircle, Paperclip, Settings, Sun, X } from "lucide-react";
import { memo, useEffect, useRef, useState } from "react";
import { authApi } from "../../../bridge/api/authApi";
import { windowApi } from "../../../bridge/api/windowApi";
import { useDockZones, useListenConnection, useWindowVisibility } from "../../../hooks/useHubSignals";
import { useHudDrag } from "../../../hooks/useHudDrag";
import { useWindowStates } from "../../../hooks/useWindowStates";
import { useTranslation } from "../../../i18n/useTranslation";
import { logger } from "../../../lib/logger";
import { HudButton } from "../../hub/HudButton";
import { useHubEntrance } from "../../hub/useHubEntrance";
import { cn } from "../../ui/cn";
import type { ViewProps } from "./viewProps";

const CARD = "rounded-2xl bg-[var(--theme-card)] backdrop-blur-xl";
const ICON = "h-[17px] w-[17px]";

function useSignedIn(): boolean | null {
  const [signedIn, setSignedIn] = useState<boolean | null>(null);
  useEffect(() => {
    let gone = false;
    authApi.getAuthState().then((s) => !gone && setSignedIn(Boolean(s?.isAuthenticated)), () => !gone && setSignedIn(false));
    return () => {
      gone = true;
    };
  }, []);
  return signedIn;
}

function HUBView(_props: ViewProps) {
  const { t, tc } = useTranslation();
  const states = useWindowStates();
  const visible = useWindowVisibility();
  const live = useListenConnection();
  const zones = useDockZones();
  const signedIn = useSignedIn();
  const root = useRef<HTMLDivElement>(null);
  const mainCard = useRef<HTMLDivElement>(null);
  const [brightnessOpen, setBrightnessOpen] = useState(false);
  const entered = useHubEntrance(root, signedIn !== null);
  useHudDrag();

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (!(e.metaKey || e.ctrlKey) || (e.key !== "/" && e.key !== "?")) return;
      e.preventDefault();
      windowApi.openHelpWindow().catch((error: unknown) => logger.error("❌ Failed to toggle help:", { error }));
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  const toggleBrightness = async () => {
    try {
      if (brightnessOpen) {
        await windowApi.closeHubBrightnessWindow();
        setBrightnessOpen(false);
      } else {
        const rect = mainCard.current?.getBoundingClientRect();
        await windowApi.openHubBrightnessWindow(rect && rect.height > 0 ? rect.top + rect.height / 2 : 0);
        setBrightnessOpen(true);
      }
    } catch (error) {
      logger.error("❌ Failed to toggle brightness panel from HUB:", { error });
    }
  };

  const on = (label: string) => visible[label] === true;
  const zone = (lit: boolean) => lit && "dock-zone-active";
  return (
    <div
      ref={root}
      data-testid="view" data-view="HUB"
      data-entered={entered ? "true" : "false"}
      // Its sections rise from below the window as it enters: clipped here, they never make the page scroll.
      className="flex h-full w-full items-end justify-center gap-[10px] overflow-hidden px-1 pb-px select-none"
      style={{ visibility: signedIn === null ? "hidden" : "visible", opacity: signedIn && !entered ? 0 : 1 }}
    >
      <div data-hub-section="" className={cn(CARD, "cursor-move p-[4px]", zone(zones.right))}>
        <HudButton label={tc("close", "Close")} active={false} onClick={states.handleQuit} className="hover:[&_.hub-close]:bg-red-500">
          <span className="hub-close flex h-6 w-6 items-center justify-center rounded-full bg-white text-black transition-colors">
            <X className="h-3.5 w-3.5 transition-transform group-hover:rotate-90" aria-hidden />
          </span>
        </HudButton>
      </div>
      <div className="flex flex-col items-center gap-[2px]">
        <div data-testid="hub-grip" title={tc("move", "Move")} className="h-[6px] w-16 cursor-grab rounded-full bg-[var(--button-pill-bg)]" />
        <div ref={mainCard} data-testid="hub-main-card" data-hub-section=""
          className={cn(CARD, "flex items-center gap-1 p-[4px]", zone(zones.middle))}>
          <HudButton label={t("windows", "listen_title", "Listen")} active={on("listen") || live} dotColor={live ? "#ef4444" : undefined} onClick={states.handleListenClick}>
            <Mic className={ICON} aria-hidden />
          </HudButton>
          <HudButton label={t("windows", "vision_title", "Vision")} active={on("vision") || on("context")} onClick={states.handleVisionClick}>
            <Glasses className={ICON} aria-hidden />
          </HudButton>
          <HudButton label={t("windows", "ask_title", "Ask")} active={on("input")} onClick={states.handleInputClick}>
            <MessageCircle className={ICON} aria-hidden />
          </HudButton>
          <div data-hub-section="" className="flex items-center gap-1">
            <HudButton label={t("windows", "notes_title", "Notes")} active={on("notes")} onClick={states.handleNotesClick}>
              <Paperclip className={ICON} aria-hidden />
            </HudButton>
            <HudButton label={t("settings", "interface_opacity")} active={brightnessOpen} onClick={() => void toggleBrightness()}>
              <Sun className={ICON} aria-hidden />
            </HudButton>
            <HudButton label={t("windows", "setting_title", "Settings")} active={on("panel")} onClick={states.handlePanelClick}>
              <Settings className={ICON} aria-hidden />
            </HudButton>
          </div>
        </div>
      </div>
    </div>
  );
}

/** The launcher bar, kept from re-rendering on unrelated changes of the page frame. */
const MemoizedHUD = memo(HUBView);
export default MemoizedHUD;
