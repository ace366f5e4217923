import gsap from "gsap";
import { AlertCircle, CheckCircle2, Info, XCircle, type LucideIcon } from "lucide-react";
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { notchApi, type NotchNotification as Notice } from "../../../bridge/api/dockApi";
import { logFailure } from "../../../lib/logger";
import type { ViewProps } from "./viewProps";

const ICONS: Record<Notice["notifType"], { Icon: LucideIcon; color: string }> = {
  success: { Icon: CheckCircle2, color: "#10b981" },
  error: { Icon: XCircle, color: "#f43f5e" },
  warning: { Icon: AlertCircle, color: "#f59e0b" },
  info: { Icon: Info, color: "#0ea5e9" },
};

const setInteractive = (interactive: boolean) =>
  void notchApi.setInteractive(interactive).catch(logFailure("Failed to change the notch strip's clicks"));

/** The notch strip's page: a black bubble grows out of the notch for the newest notification. */
export default function NotchNotification(_props: ViewProps) {
  const [notice, setNotice] = useState<Notice | null>(null);
  const [visible, setVisible] = useState(false);
  const hideTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const bubble = useRef<HTMLDivElement>(null);
  const wrapper = useRef<HTMLDivElement>(null);
  const message = useRef<HTMLSpanElement>(null);

  useEffect(() => {
    const clear = () => {
      if (hideTimer.current) clearTimeout(hideTimer.current);
      hideTimer.current = null;
    };
    const stop = notchApi.onNotification((next) => {
      clear();
      setNotice(next);
      setVisible(true);
      setInteractive(true);
      hideTimer.current = setTimeout(() => {
        hideTimer.current = null;
        setVisible(false);
        setInteractive(false);
      }, next.durationMs);
    });
    return () => {
      clear();
      void stop.then((off) => off(), logFailure("Failed to stop the notch listener"));
    };
  }, []);

  useLayoutEffect(() => {
    const [b, w, m] = [bubble.current, wrapper.current, message.current];
    if (!b || !w || !m) return;
    // The bubble says when its animation is over, for whoever waits for it to settle.
    b.dataset.settled = "false";
    const timeline = gsap.timeline({ onComplete: () => void (b.dataset.settled = "true") });
    if (visible) {
      // The text's natural width, however wide the wrapper is now.
      m.style.width = "max-content";
      // Layout width: the bubble may be scaled down right now.
      const width = Math.min(m.offsetWidth + 1, b.clientWidth);
      m.style.width = "";
      gsap.set(w, { width: 0 });
      gsap.set(m, { opacity: 0 });
      timeline.fromTo(b, { scale: 0 }, { scale: 1, duration: 0.25, ease: "cubic.out" })
        .to(w, { width, duration: 0.3, ease: "cubic.inOut" }, "-=0.1")
        .to(m, { opacity: 1, duration: 0.25, ease: "quad.out" }, "-=0.2");
    } else {
      timeline.to(m, { opacity: 0, duration: 0.15, ease: "quad.in" })
        .to(w, { width: 0, duration: 0.2, ease: "cubic.inOut" }, "-=0.1")
        .to(b, { scale: 0, duration: 0.2, ease: "cubic.in" }, "-=0.1");
    }
    return () => void timeline.kill();
  }, [visible, notice]);

  const dismiss = () => {
    if (hideTimer.current) clearTimeout(hideTimer.current);
    hideTimer.current = null;
    setVisible(false);
    setInteractive(false);
  };

  if (!notice) return <div data-testid="view" data-view="NotchNotification" className="h-full w-full" />;
  const { Icon, color } = ICONS[notice.notifType];
  return (
    <div data-testid="view" data-view="NotchNotification" className="h-full w-full">
      <div ref={bubble} data-testid="notch-bubble" data-visible={visible} role="status" onClick={dismiss}
        className="flex w-full origin-top scale-0 items-center gap-2.5 rounded-b-[14px] bg-black px-4 pb-4 pt-3 shadow-2xl"
        style={{ pointerEvents: visible ? "auto" : "none" }}>
        <span className="flex h-6 w-6 shrink-0 items-center justify-center rounded-full" style={{ background: `${color}33`, color }}>
          <Icon className="h-4 w-4" aria-hidden />
        </span>
        <div ref={wrapper} className="min-w-0 overflow-hidden">
          <span ref={message} className="block truncate whitespace-nowrap text-sm text-white" data-testid="notch-message">{notice.message}</span>
        </div>
      </div>
    </div>
  );
}
