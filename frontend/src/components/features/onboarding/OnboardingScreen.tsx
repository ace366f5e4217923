import type { ReactNode } from "react";
import { VornBrand } from "../branding/VornBrand";

/**
 * The solid backdrop of the sign-in, permissions and update windows: the sliding brand over a column, spaced
 * so that the sign-in's fullest state (a refused link, the wait, the address and the retry) fits its window.
 */
export function OnboardingScreen({ view, children }: { view: string; children?: ReactNode }) {
  return (
    <main data-testid="view" data-view={view} className="flex min-h-screen w-full flex-col items-center justify-center gap-4 overflow-y-auto bg-[#0b0d12] px-8 py-8 text-white">
      <VornBrand slide forceLogoAnimation textSize="text-5xl" logoSize={38} />
      {children}
    </main>
  );
}
