import { ChevronDown } from "lucide-react";
import { LANGUAGE_NAMES, isRtlLanguage } from "../../i18n/languages";
import { useTranslation } from "../../i18n/useTranslation";
import { useSettingsStore } from "../../stores/settingsStore";
import { Entrance } from "./Entrance";
import { Mascot } from "./Mascot";
import { StepButton } from "./SketchOutline";
import { useScrambledText } from "./useScrambledText";

function CircledWord({ word }: { word: string }) {
  return (
    <span className="relative inline-block px-2">
      {word}
      <svg aria-hidden viewBox="0 0 100 50" preserveAspectRatio="none" className="pointer-events-none absolute -inset-x-2 -inset-y-2 h-[calc(100%+16px)] w-[calc(100%+16px)] overflow-visible">
        <ellipse cx={50} cy={25} rx={48} ry={22} fill="none" stroke="#e0453c" strokeWidth={1} vectorEffect="non-scaling-stroke" />
        <ellipse cx={50} cy={25} rx={47} ry={21} transform="translate(2.5 2)" fill="none" stroke="#e0453c" strokeWidth={1.8} vectorEffect="non-scaling-stroke" />
      </svg>
    </span>
  );
}

function LanguageCallout({ text, rtl }: { text: string; rtl: boolean }) {
  return (
    <div className="tutorial-hand pointer-events-none flex items-start gap-1 pe-16 text-lg text-white" style={{ transform: "rotate(-3deg)" }}>
      <span>{text}</span>
      <svg aria-hidden width={56} height={44} viewBox="0 0 56 44" className="-mt-6 shrink-0" style={rtl ? { transform: "scaleX(-1)" } : undefined}>
        <path d="M4 40 C18 36 34 26 46 8" fill="none" stroke="white" strokeWidth={2} strokeLinecap="round" />
        <path d="M36 10 L47 6 L48 18" fill="none" stroke="white" strokeWidth={2} strokeLinecap="round" strokeLinejoin="round" />
      </svg>
    </div>
  );
}

/** The first page of the tour: the mascot, the language choice and the way in. */
export function WelcomeStep({ onNext }: { onNext(): void }) {
  const { t, language } = useTranslation();
  const setAppLanguage = useSettingsStore((s) => s.setAppLanguage);
  const subtitle = useScrambledText(t("tutorial", "welcome_subtitle", "Quick tour before your first session."));
  const callout = useScrambledText(t("tutorial", "choose_language_callout", "choose your language"));
  const start = useScrambledText(t("tutorial", "get_started", "Get started"));
  const words = subtitle.split(" ");
  const last = words.pop() ?? "";

  return (
    <div data-testid="tutorial-step" data-step="welcome" className="absolute inset-0">
      <div className="absolute inset-0 bg-black/20" />
      <div className="absolute inset-0 bg-gradient-to-t from-black/85 via-black/45 to-black/10" />
      <div className="absolute end-8 top-8 flex flex-col items-end gap-3">
        {/* Drawn by us: the toolkit's own box is white, under white text. */}
        <div className="relative">
          <select
            aria-label="Language"
            data-testid="tutorial-language"
            value={language}
            onChange={(e) => setAppLanguage(e.target.value)}
            className="w-[150px] appearance-none rounded-lg border border-white/20 bg-black/60 py-2 ps-3 pe-8 text-sm text-white backdrop-blur"
          >
            {Object.entries(LANGUAGE_NAMES).map(([code, name]) => <option key={code} value={code}>{name}</option>)}
          </select>
          <ChevronDown aria-hidden className="pointer-events-none absolute end-2.5 top-1/2 h-4 w-4 -translate-y-1/2 text-white/70" />
        </div>
        <LanguageCallout text={callout} rtl={isRtlLanguage(language)} />
      </div>
      <div className="absolute inset-x-0 bottom-0 flex flex-col items-center gap-6 pb-12">
        <Entrance order={0}><Mascot /></Entrance>
        <Entrance order={1}>
          <p data-testid="tutorial-subtitle" className="tutorial-hand text-center text-3xl text-white">
            {words.join(" ")} <CircledWord word={last} />
          </p>
        </Entrance>
        <Entrance order={2}><StepButton label={start} variant={0} onPress={onNext} /></Entrance>
      </div>
    </div>
  );
}
