import "@fontsource/comic-neue/latin-400.css";
import "@fontsource/comic-neue/latin-700.css";
import { useEffect, useRef, useState, type ReactNode } from "react";
import { useTranslation } from "../../i18n/useTranslation";
import { trackEvent } from "../../lib/analytics";
import { logger } from "../../lib/logger";
import { playSound } from "../../lib/sounds";
import { DemoStep, WithVideo, type DemoStepProps } from "./DemoStep";
import { Entrance } from "./Entrance";
import { GlyphWipe } from "./GlyphWipe";
import { StepButton } from "./SketchOutline";
import { TUTORIAL_STEPS, type TutorialStepId } from "./tutorialSteps";
import { useForcedDarkTheme } from "./useForcedDarkTheme";
import { WelcomeStep } from "./WelcomeStep";
import { AskLiveDemo } from "./demos/AskLiveDemo";
import { ListenLiveDemo } from "./demos/ListenLiveDemo";
import { NotesAutomaticDemo } from "./demos/NotesAutomaticDemo";
import { NotesManualDemo } from "./demos/NotesManualDemo";
import { VisionSplitDemo } from "./demos/VisionSplitDemo";

export type TutorialProps = {
  isVisible: boolean;
  /** Called once, after the closing transition. */
  onComplete(): void;
  /** Accepted for the onboarding's sake; the tour offers no skip. */
  onSkip?(): void;
};

const TOTAL = TUTORIAL_STEPS.length;

type Demo = Pick<DemoStepProps, "area" | "label" | "heading" | "description"> & { content: ReactNode };

// The five demonstration steps, between the welcome and the start.
const DEMOS: Partial<Record<TutorialStepId, Demo>> = {
  listen: {
    area: "split",
    label: ["tutorial", "listen_step_label", "01 / Listen"],
    heading: ["tutorial", "listen_heading", "Listen"],
    description: ["tutorial", "listen_heading_description", "Hears the question. Answers before you have to think."],
    content: <WithVideo file="home/listen.mp4"><ListenLiveDemo /></WithVideo>,
  },
  "vision-live": {
    area: "split",
    label: ["tutorial", "vision_step_label", "02 / Vision"],
    heading: ["tutorial", "vision_heading", "Vision in action"],
    description: ["tutorial", "vision_heading_description", "Vorn reads your screen and answers from context."],
    content: <VisionSplitDemo />,
  },
  "ask-live": {
    area: "split",
    label: ["tutorial", "ask_step_label", "03 / Ask"],
    heading: ["tutorial", "ask_heading", "Ask in action"],
    description: ["tutorial", "ask_heading_description", "Ask follows your live session so you can chat with AI in real time."],
    content: <WithVideo file="home/ask.mp4"><AskLiveDemo /></WithVideo>,
  },
  "notes-automatic": {
    area: "wide",
    label: ["tutorial", "notes_automatic_step_label", "04 / Notes"],
    heading: ["tutorial", "notes_automatic_title", "Automatic notes"],
    description: ["tutorial", "notes_automatic_description", "Stop a Listen session and Vorn writes the note for you."],
    content: <NotesAutomaticDemo />,
  },
  "notes-manual": {
    area: "wide",
    label: ["tutorial", "notes_manual_step_label", "05 / Notes"],
    heading: ["tutorial", "notes_manual_title", "Manual notes"],
    description: ["tutorial", "notes_manual_description", "Write your own notes anytime, right next to the automatic ones."],
    content: <NotesManualDemo />,
  },
};

/** The guided tour of the first run: seven full-screen steps over the desktop, forward only. */
export default function Tutorial({ isVisible, onComplete }: TutorialProps) {
  const { t } = useTranslation();
  const [index, setIndex] = useState(0);
  const [closing, setClosing] = useState(false);
  const page = useRef<HTMLDivElement>(null);
  const started = useRef(false);
  const completed = useRef(false);
  const welcomed = useRef(false);
  useForcedDarkTheme();

  // The welcome sound plays once per opening, when the welcome step is first seen: not while the page is hidden.
  useEffect(() => {
    if (!isVisible || index !== 0 || welcomed.current) return;
    const welcome = () => {
      if (welcomed.current || document.visibilityState === "hidden") return;
      welcomed.current = true;
      playSound("welcome");
    };
    welcome();
    document.addEventListener("visibilitychange", welcome);
    return () => document.removeEventListener("visibilitychange", welcome);
  }, [index, isVisible]);

  useEffect(() => {
    if (!isVisible) return;
    const previous = document.body.style.overflow;
    document.body.style.overflow = "hidden";
    return () => {
      document.body.style.overflow = previous;
    };
  }, [isVisible]);

  useEffect(() => {
    if (isVisible) trackEvent("tutorial.step_viewed", { stepId: TUTORIAL_STEPS[index], stepIndex: index, totalSteps: TOTAL });
  }, [index, isVisible]);

  const next = () => {
    playSound("button");
    setIndex((i) => Math.min(TOTAL - 1, i + 1));
  };
  // "Start now" acts once: a second press during the closing transition does nothing.
  const startNow = () => {
    if (started.current) return;
    started.current = true;
    playSound("button");
    logger.info("🎓 Tutorial completed");
    trackEvent("tutorial.completed", { totalSteps: TOTAL });
    setClosing(true);
  };
  const finish = () => {
    if (completed.current) return;
    completed.current = true;
    onComplete();
  };

  const step = TUTORIAL_STEPS[index]!;
  const demo = DEMOS[step];
  return (
    <div data-testid="tutorial" data-step={step} data-closing={closing} className="fixed inset-0 z-40 overflow-hidden text-white select-none">
      <div ref={page} key={step} className="absolute inset-0">
        {step === "welcome" && <WelcomeStep onNext={next} />}
        {demo && (
          <DemoStep id={step} variant={index} onNext={next} area={demo.area} label={demo.label} heading={demo.heading} description={demo.description}>
            {demo.content}
          </DemoStep>
        )}
        {step === "ready" && (
          <div data-testid="tutorial-step" data-step="ready" className="absolute inset-0 flex items-center justify-center bg-gradient-to-t from-black/85 via-black/45 to-black/10">
            <Entrance order={0}>
              <StepButton label={t("tutorial", "start_now", "Start now")} variant={6} onPress={startNow} disabled={closing} />
            </Entrance>
          </div>
        )}
      </div>
      {closing && <GlyphWipe page={page} onDone={finish} />}
    </div>
  );
}
