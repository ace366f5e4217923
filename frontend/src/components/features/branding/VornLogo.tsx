import type { CSSProperties } from "react";
import { cn } from "../../ui/cn";

export type VornLogoProps = {
  size?: number;
  stroke?: number;
  dot?: number;
  speedMs?: number;
  color?: string;
  className?: string;
  keepRingMax?: boolean;
  dotRadiusOffset?: number;
  angleOffsetDeg?: number;
  slide?: boolean;
  slideOverflow?: number;
  forceSlideAnimation?: boolean;
};

/** The geometry of the mark: a ring and a dot that rests on it or slides across it. */
export function logoGeometry({ size = 35, stroke = 2, dot = 14, keepRingMax = false, dotRadiusOffset = 0, angleOffsetDeg = 0, slideOverflow = 4 }: VornLogoProps) {
  const c = size / 2;
  const full = (size - stroke) / 2;
  const ring = keepRingMax ? full : Math.max(0, full - dot / 2);
  const orbit = ring + dotRadiusOffset;
  const angle = (angleOffsetDeg * Math.PI) / 180;
  return {
    c,
    ring,
    rest: { x: c + (orbit - 3) * Math.cos(angle), y: c + orbit * Math.sin(angle) },
    amplitude: Math.max(0, ring - dot / 2) + slideOverflow,
  };
}

/** The product's mark; with `slide` its dot glides from side to side without end. */
export function VornLogo(props: VornLogoProps) {
  const { size = 35, stroke = 2, dot = 14, speedMs = 900, color = "#fff", className, slide = false, forceSlideAnimation = false } = props;
  const g = logoGeometry(props);
  const dotStyle = { "--vorn-logo-slide-duration": `${speedMs}ms`, "--vorn-logo-slide-amplitude": `${g.amplitude}px` } as CSSProperties;
  return (
    <svg role="img" aria-label="vorn logo" width={size} height={size} viewBox={`0 0 ${size} ${size}`} overflow="visible" className={className}>
      <circle cx={g.c} cy={g.c} r={g.ring} fill="none" stroke={color} strokeWidth={stroke} />
      <circle
        cx={slide ? g.c : g.rest.x}
        cy={slide ? g.c : g.rest.y}
        r={dot / 2}
        fill={color}
        style={slide ? dotStyle : undefined}
        className={cn(slide && "vorn-logo-slide", slide && forceSlideAnimation && "vorn-logo-force-motion")}
      />
    </svg>
  );
}
