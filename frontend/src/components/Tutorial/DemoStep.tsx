import { useState, type ReactNode } from "react";
import { useTranslation } from "../../i18n/useTranslation";
import { tutorialVideoUrl } from "../../lib/onboarding/media";
import { cn } from "../ui/cn";
import { Entrance } from "./Entrance";
import { StepButton } from "./SketchOutline";

type Text = readonly [namespace: string, key: string, fallback: string];

export type DemoStepProps = {
  id: string;
  /** Namespace, key and default text of each header line. */
  label: Text;
  heading: Text;
  description: Text;
  /** "split": two columns 460 px high, at most 1024 px wide; "wide": one area 560 px high, at most 1152 px. */
  area: "split" | "wide";
  variant: number;
  onNext(): void;
  children: ReactNode;
};

/** A demonstration step: its header, the self-playing demonstration, and the way on. */
export function DemoStep({ id, label, heading, description, area, variant, onNext, children }: DemoStepProps) {
  const { t } = useTranslation();
  return (
    <div data-testid="tutorial-step" data-step={id} className="absolute inset-0 flex flex-col items-center justify-center gap-6 px-8">
      <div className="absolute inset-0 bg-black/20" />
      <div className="absolute inset-0 bg-gradient-to-t from-black/85 via-black/45 to-black/10" />
      <div className="absolute inset-x-0 top-0 h-48 bg-gradient-to-b from-black/60 to-transparent" />
      <Entrance order={0} className="flex flex-col items-center gap-2 text-center">
        <span className="text-xs font-semibold tracking-[0.3em] text-violet-200 uppercase">{t(...label)}</span>
        <h1 className="tutorial-hand text-4xl font-bold text-white">{t(...heading)}</h1>
        <p className="max-w-xl text-sm text-white/75">{t(...description)}</p>
      </Entrance>
      <Entrance order={1} className={cn("w-full", area === "split" ? "h-[460px] max-w-[1024px]" : "h-[560px] max-w-[1152px]")}>
        {children}
      </Entrance>
      <Entrance order={2}>
        <StepButton label={t("tutorial", "continue", "Continue")} variant={variant} onPress={onNext} />
      </Entrance>
    </div>
  );
}

/** A demonstration beside its video; without the video (no media address, offline) the demo stands alone. */
export function WithVideo({ file, children }: { file: string; children: ReactNode }) {
  const url = tutorialVideoUrl(file);
  const [failed, setFailed] = useState(false);
  const video = url !== null && !failed;
  return (
    <div className={cn("grid h-full grid-rows-1 gap-6", video ? "grid-cols-2" : "grid-cols-1 justify-items-center")}>
      {video && (
        <video
          data-testid="tutorial-video"
          src={url}
          muted
          loop
          autoPlay
          playsInline
          onError={() => setFailed(true)}
          className="h-full w-full rounded-2xl border border-white/10 bg-black/40 object-cover"
        />
      )}
      <div className={cn("h-full min-h-0 w-full", !video && "max-w-[500px]")}>{children}</div>
    </div>
  );
}
