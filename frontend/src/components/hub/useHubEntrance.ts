import { useEffect, useState, type RefObject } from "react";
import { logger } from "../../lib/logger";

/** The bar's entrance: blur and scale in, then each section, then each button. GSAP loads on demand. */
export function useHubEntrance(root: RefObject<HTMLElement | null>, ready: boolean): boolean {
  const [done, setDone] = useState(false);
  useEffect(() => {
    if (!ready || !root.current) return;
    let cancelled = false;
    let kill: (() => void) | null = null;
    const el = root.current;
    import("gsap").then(({ gsap }) => {
      if (cancelled) return;
      const sections = el.querySelectorAll("[data-hub-section]");
      const buttons = el.querySelectorAll("[data-hud-button]");
      const tl = gsap.timeline({
        onComplete: () => {
          gsap.set([el, ...sections, ...buttons], { clearProps: "transform,filter,opacity" });
          setDone(true);
        },
      });
      tl.fromTo(el, { filter: "blur(20px)", opacity: 0, scale: 0.8 }, { filter: "blur(0px)", opacity: 1, scale: 1, duration: 0.8 }, 0);
      sections.forEach((s, i) => tl.fromTo(s, { opacity: 0, y: 30, scale: 0.8 }, { opacity: 1, y: 0, scale: 1, duration: 0.6, ease: "power3.inOut" }, 0.3 + 0.09 * i));
      buttons.forEach((b, i) => tl.fromTo(b, { opacity: 0, y: 30, scale: 0.8 }, { opacity: 1, y: 0, scale: 1, duration: 0.5, ease: "back.out(1.7)" }, 0.5 + 0.09 * i + 0.5));
      kill = () => tl.kill();
    }).catch((error: unknown) => {
      logger.error("❌ HUB entrance failed:", { error });
      setDone(true);
    });
    return () => {
      cancelled = true;
      kill?.();
    };
  }, [ready, root]);
  return done;
}
