import { AudioLines, History, Languages, Mic, ScrollText, Square, type LucideIcon } from "lucide-react";
import { useRef, useState } from "react";
import type { TextEntry } from "../../../i18n/textEntry";
import { useTranslation } from "../../../i18n/useTranslation";
import { answerSections } from "../../../lib/tutorial/demoText";
import { cn } from "../../ui/cn";
import { useDemoLoop } from "../useDemoLoop";
import { Cursor, MockWindow } from "./MockWindow";

type Phase = "listening" | "question" | "answering" | "done";

const PAIRS: (readonly [question: TextEntry, answer: TextEntry])[] = [
  [
    ["tutorial", "demo_question_1", "So, what's your experience with distributed systems?"],
    ["tutorial", "demo_answer_1", "I've spent four years building distributed systems in production.\n- Designed event-driven services that handle 50,000 messages a second\n- Moved a monolith to microservices with clear service boundaries\n- Added tracing and alerts so incidents are found in minutes\nMy main lesson: keep services small and make failures visible."],
  ],
  [
    ["tutorial", "demo_question_2", "How would you handle a sudden traffic spike?"],
    ["tutorial", "demo_answer_2", "First I protect the system, then I scale it.\n- Rate-limit the busiest endpoints and queue the rest\n- Scale the stateless services out automatically\n- Serve repeated reads from a cache\nAfterwards, a load test shows where the next limit is."],
  ],
];

// A fixed waveform of 96 bars.
const BARS = Array.from({ length: 96 }, (_, i) => 0.12 + 0.28 * Math.abs(Math.sin(0.7 * i + 1.3)));
const RAIL: readonly (readonly [LucideIcon, TextEntry])[] = [
  [Mic, ["windows", "listen_title", "Listen"]], [ScrollText, ["listen", "transcript_label", "Transcript"]],
  [AudioLines, ["listen", "context.button", "Context"]], [History, ["conversations", "title", "History"]],
  [Languages, ["listen", "translate", "Translate"]],
];

/** Two questions heard and answered in turn, for ever; `still` shows the first pair whole, without timers. */
export function ListenLiveDemo({ still = false, stopRef }: { still?: boolean; stopRef?: (el: HTMLElement | null) => void }) {
  const { t } = useTranslation();
  const texts = PAIRS.map(([q, a]) => ({ question: t(...q), answer: t(...a) }));
  const [phase, setPhase] = useState<Phase>(still ? "done" : "listening");
  const [question, setQuestion] = useState(still ? texts[0]!.question : "");
  const [answer, setAnswer] = useState(still ? texts[0]!.answer : "");
  // The pair the card shows, and the one the next cycle plays: a cycle starts before the page has drawn the
  // last one's end, so it counts its pairs itself rather than read them from what was drawn.
  const [pair, setPair] = useState(0);
  const next = useRef(0);

  useDemoLoop(async (clock) => {
    const index = next.current++;
    const { question: q, answer: a } = texts[index % texts.length]!;
    setPair(index);
    setPhase("listening");
    await clock.wait(1_000);
    setPhase("question");
    await clock.type(q, 2, setQuestion);
    await clock.wait(350);
    setPhase("answering");
    await clock.type(a, 5, setAnswer);
    setPhase("done");
    await clock.wait(2_400);
    setQuestion("");
    setAnswer("");
  }, !still);

  // The answer typed so far may be in the language of the cycle's start, longer than the same answer in
  // a language read since: the card never grows past its whole answer's height.
  const full = texts[pair % texts.length]!.answer;
  const share = full.length ? Math.min(1, answer.length / full.length) : 0;
  const sections = answerSections(answer);
  const responding = phase === "answering";

  return (
    <div data-testid="demo-listen" data-phase={phase} className="flex h-full items-start gap-3">
      {/* The card grows with the typed answer, from 470/560 of its area to all of it. */}
      <MockWindow className="min-w-0 flex-1" style={{ height: `${(still ? 1 : (470 + 90 * share) / 560) * 100}%` }}>
        <div className="flex items-center gap-3 border-b border-white/10 px-4 py-2.5">
          <button ref={stopRef} type="button" tabIndex={-1} aria-label="stop" className="flex size-7 items-center justify-center rounded-full bg-rose-500">
            <Square className="size-3 fill-white" aria-hidden />
          </button>
          <div className="flex h-6 flex-1 items-center gap-px">
            {BARS.map((h, i) => <span key={i} className="flex-1 rounded-full bg-white/60" style={{ height: `${h * 100}%` }} />)}
          </div>
          <span className="font-mono text-xs text-white/70">00:24</span>
        </div>
        <div className="flex flex-1 flex-col gap-3 overflow-hidden p-4 text-sm">
          <span className={cn("text-xs font-medium", responding ? "text-violet-300" : "text-emerald-300")}>
            {responding ? t("listen", "status_responding", "Vorn responding...") : t("listen", "status_listening", "Vorn listening...")}
          </span>
          {question && (
            <p className="rounded-xl bg-white/10 px-3 py-2 font-medium">
              {question}
              {phase === "question" && <Cursor />}
            </p>
          )}
          {sections.intro.length > 0 && <Section label={t("listen", "section_label_intro", "Introduction")} lines={sections.intro} />}
          {sections.bullets.length > 0 && <Section label={t("listen", "section_label_content", "Content")} lines={sections.bullets} bullets />}
          {sections.conclusion.length > 0 && <Section label={t("listen", "section_label_conclusion", "Conclusion")} lines={sections.conclusion} />}
        </div>
      </MockWindow>
      <MockWindow className="flex w-16 shrink-0 flex-col items-center gap-1 py-2">
        {RAIL.map(([Icon, label], i) => (
          <span key={label[1]} title={t(...label)} className={cn("flex size-11 items-center justify-center rounded-xl", i === 0 ? "bg-white text-black" : "text-white/70")}>
            <Icon className="size-4" aria-hidden />
          </span>
        ))}
      </MockWindow>
    </div>
  );
}

function Section({ label, lines, bullets = false }: { label: string; lines: string[]; bullets?: boolean }) {
  return (
    <div className="flex flex-col gap-1">
      <span className="text-[10px] font-semibold tracking-wider text-white/50 uppercase">{label}</span>
      {bullets
        ? <ul className="list-disc space-y-0.5 ps-5 text-white/90">{lines.map((l, i) => <li key={i}>{l}</li>)}</ul>
        : lines.map((l, i) => <p key={i} className="leading-relaxed text-white/90">{l}</p>)}
    </div>
  );
}
