import { cn } from "../../ui/cn";
import { VornLogo } from "./VornLogo";

export type VornBrandProps = {
  slide?: boolean;
  color?: string;
  textSize?: string;
  logoSize?: number;
  dot?: number;
  forceLogoAnimation?: boolean;
  className?: string;
};

/** The brand word, its letter O drawn by the mark. */
export function VornBrand({ slide = false, color = "white", textSize = "text-5xl", logoSize = 35, dot = 14, forceLogoAnimation = false, className }: VornBrandProps) {
  return (
    <div dir="ltr" aria-label="VORN" className={cn("inline-flex items-center font-bold uppercase leading-none", textSize, className)} style={{ color }}>
      <span aria-hidden style={{ marginRight: -9 }}>v</span>
      <VornLogo size={logoSize} dot={dot} color={color} slide={slide} forceSlideAnimation={forceLogoAnimation} />
      <span aria-hidden style={{ marginLeft: -7 }}>rn</span>
    </div>
  );
}
