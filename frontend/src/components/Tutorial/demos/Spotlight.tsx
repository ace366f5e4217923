import { useLayoutEffect, useState, type CSSProperties, type RefObject } from "react";
import { isRtlLanguage } from "../../../i18n/languages";
import { useTranslation } from "../../../i18n/useTranslation";

type Rect = { x: number; y: number; width: number; height: number };

/**
 * Singles out `target` inside `stage` for one phase of `durationMs`: a dark veil with a clear ellipse, a
 * sketched circle drawn around it, and a pointer that glides in and clicks. `veil` false draws only the
 * circle and the pointer.
 */
export function Spotlight({ stage, target, durationMs, ellipse, veil = true }: {
  stage: RefObject<HTMLElement | null>; target: RefObject<HTMLElement | null>; durationMs: number;
  ellipse: { width: number; height: number }; veil?: boolean;
}) {
  const { language } = useTranslation();
  const [rect, setRect] = useState<Rect | null>(null);
  useLayoutEffect(() => {
    const s = stage.current?.getBoundingClientRect();
    const t = target.current?.getBoundingClientRect();
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the target's place is known only once it is laid out
    if (s && t) setRect({ x: t.left - s.left + t.width / 2, y: t.top - s.top + t.height / 2, width: t.width, height: t.height });
  }, [stage, target]);
  if (!rect) return null;

  const timing = { animationDuration: `${durationMs}ms`, animationFillMode: "both", animationTimingFunction: "linear" } as CSSProperties;
  const rx = ellipse.width / 2;
  const ry = ellipse.height / 2;
  const mirror = isRtlLanguage(language) ? -1 : 1;
  return (
    <div aria-hidden data-testid="tutorial-spotlight" className="pointer-events-none absolute inset-0 z-20">
      {veil && (
        <div className="absolute inset-0" style={{ ...timing, animationName: "tutorial-veil", background: `radial-gradient(ellipse ${rx}px ${ry}px at ${rect.x}px ${rect.y}px, transparent 97%, rgba(0,0,0,0.78) 100%)` }} />
      )}
      <svg className="absolute overflow-visible" style={{ left: rect.x - rx - 6, top: rect.y - ry - 6, transform: `scaleX(${mirror})` }} width={ellipse.width + 12} height={ellipse.height + 12}>
        <path
          d={`M ${rx + 6} 6 C ${ellipse.width + 16} 2, ${ellipse.width + 10} ${ellipse.height + 12}, ${rx} ${ellipse.height + 8} C -4 ${ellipse.height + 4}, 0 4, ${rx + 14} 3`}
          fill="none" stroke="white" strokeWidth={2.5} strokeLinecap="round" pathLength={1}
          style={{ ...timing, animationName: "tutorial-sketch", strokeDasharray: 1 }}
        />
      </svg>
      <svg className="absolute" width={22} height={26} viewBox="0 0 22 26"
        style={{ ...timing, animationName: "tutorial-pointer", left: rect.x, top: rect.y, "--pointer-from-x": `${mirror * 120}px` } as CSSProperties}>
        <path d="M2 2 L2 21 L7 16 L11 24 L14 22.5 L10 15 L17 15 Z" fill="white" stroke="black" strokeWidth={1.5} strokeLinejoin="round" />
      </svg>
    </div>
  );
}
