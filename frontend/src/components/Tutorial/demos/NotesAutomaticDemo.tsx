import { Check } from "lucide-react";
import { useRef, useState } from "react";
import type { TextEntry } from "../../../i18n/textEntry";
import { useTranslation } from "../../../i18n/useTranslation";
import { useDemoLoop } from "../useDemoLoop";
import { ListenLiveDemo } from "./ListenLiveDemo";
import { MockWindow } from "./MockWindow";
import { NoteText } from "./NoteText";
import { Spotlight } from "./Spotlight";
import { TutorialHud } from "./TutorialHud";

type Phase = "listening" | "stopping" | "movingToNotes" | "shown" | "done";

const STOPPING_MS = 4_000;
const MOVING_MS = 1_800;
const NOTIFY_AT_MS = 3_680;
const TERMS = ["Q3 roadmap", "mobile launch", "two weeks", "Sarah", "design team", "QA sign-off", "Alex", "Nov 15", "marketing campaign"];

const TEXTS = {
  automatic: ["notes", "tab_automatic", "Automatic"],
  manual: ["notes", "tab_manual", "Manual"],
  title: ["tutorial", "notes_demo_auto_title", "Team Sync — Product Review"],
  date: ["tutorial", "notes_demo_date", "Today · 42 min · 4 participants"],
  summary: ["tutorial", "notes_demo_auto_summary", "The team reviewed the Q3 roadmap and agreed to move the mobile launch by two weeks."],
  keyPoints: ["tutorial", "notes_demo_key_points", "Key points"],
  actionItems: ["tutorial", "notes_demo_action_items", "Action items"],
  generated: ["toasts", "note_generated", "Note generated"],
} satisfies Record<string, TextEntry>;
const POINTS: TextEntry[] = [
  ["tutorial", "notes_demo_auto_point_1", "The mobile launch moves two weeks later to leave room for testing"],
  ["tutorial", "notes_demo_auto_point_2", "Sarah presented the new onboarding screens from the design team"],
  ["tutorial", "notes_demo_auto_point_3", "The release still needs QA sign-off on payments"],
  ["tutorial", "notes_demo_auto_point_4", "Alex confirmed the API is ready for the new dates"],
];
const ACTIONS: TextEntry[] = [
  ["tutorial", "notes_demo_auto_action_1", "Sarah: share the final designs with the design team"],
  ["tutorial", "notes_demo_auto_action_2", "Alex: book the QA sign-off before Nov 15"],
  ["tutorial", "notes_demo_auto_action_3", "Plan the marketing campaign around the new date"],
];

/** A Listen session stopped, the note written by itself, and found in the notes. */
export function NotesAutomaticDemo() {
  const { t, language } = useTranslation();
  const n = (text: TextEntry) => t(...text);
  const terms = language === "en" ? TERMS : [];
  const [phase, setPhase] = useState<Phase>("listening");
  const [notified, setNotified] = useState(false);
  const stage = useRef<HTMLDivElement>(null);
  const stop = useRef<HTMLElement | null>(null);
  const notes = useRef<HTMLSpanElement>(null);
  const note = useRef<HTMLDivElement>(null);

  useDemoLoop(async (clock) => {
    setPhase("listening");
    await clock.wait(1_200);
    setPhase("stopping");
    await clock.wait(NOTIFY_AT_MS);
    setNotified(true);
    await clock.wait(STOPPING_MS - NOTIFY_AT_MS);
    setPhase("movingToNotes");
    await clock.wait(MOVING_MS);
    setNotified(false);
    setPhase("shown");
    await clock.wait(700);
    for (let step = 1; step <= 112; step++) {
      await clock.wait(16);
      const el = note.current;
      if (el) el.scrollTop = (1 - (1 - step / 112) ** 2) * (el.scrollHeight - el.clientHeight);
    }
    await clock.wait(3_600 - 700 - 1_800);
    setPhase("done");
    await clock.wait(500);
  });

  const hudActive = phase === "listening" || phase === "stopping" ? "listen" : phase === "movingToNotes" ? null : "notes";
  return (
    <div data-testid="demo-notes-automatic" data-phase={phase} className="flex h-full flex-col items-center gap-3">
      <TutorialHud active={hudActive} notesRef={notes} />
      {/* 540 px where the step's area holds it under the bar, else what is left there: never over the button below. */}
      <div ref={stage} className="relative min-h-0 w-full max-w-[760px] basis-[540px]">
        {phase === "shown" || phase === "done" ? (
          <MockWindow className="h-full">
            <div className="flex gap-1 border-b border-white/10 px-4 pt-3 text-xs">
              <span className="rounded-t-lg bg-white/15 px-3 py-1.5 font-semibold">{n(TEXTS.automatic)}</span>
              <span className="px-3 py-1.5 text-white/60">{n(TEXTS.manual)}</span>
            </div>
            <div ref={note} className="flex-1 space-y-3 overflow-hidden p-5 text-sm leading-relaxed">
              <h3 className="text-lg font-semibold">{n(TEXTS.title)}</h3>
              <p className="text-xs text-white/55">{n(TEXTS.date)}</p>
              <p className="text-white/85"><NoteText text={n(TEXTS.summary)} terms={terms} /></p>
              <h4 className="pt-2 font-semibold">{n(TEXTS.keyPoints)}</h4>
              <ul className="list-disc space-y-1 ps-5 text-white/85">
                {POINTS.map((point) => <li key={point[1]}><NoteText text={n(point)} terms={terms} /></li>)}
              </ul>
              <h4 className="pt-2 font-semibold">{n(TEXTS.actionItems)}</h4>
              <ul className="space-y-1 text-white/85">
                {ACTIONS.map((action) => (
                  <li key={action[1]} className="flex items-center gap-2"><span className="size-3.5 shrink-0 rounded border border-white/40" /><span><NoteText text={n(action)} terms={terms} /></span></li>
                ))}
              </ul>
            </div>
          </MockWindow>
        ) : (
          <ListenLiveDemo still stopRef={(el) => (stop.current = el)} />
        )}
        {phase === "stopping" && <Spotlight stage={stage} target={stop} durationMs={STOPPING_MS} ellipse={{ width: 100, height: 65 }} />}
        {phase === "movingToNotes" && <Spotlight stage={stage} target={notes} durationMs={MOVING_MS} ellipse={{ width: 60, height: 60 }} veil={false} />}
      </div>
      {notified && (
        <div data-testid="tutorial-notch" className="fixed top-0 left-1/2 z-30 flex h-[100px] w-[300px] items-center justify-center gap-3 rounded-b-3xl bg-black text-white"
          style={{ animation: "tutorial-notch-pop 0.4s ease-out both" }}>
          <span className="flex size-7 items-center justify-center rounded-full bg-emerald-500"><Check className="size-4" aria-hidden /></span>
          <span className="text-sm font-semibold">{n(TEXTS.generated)}</span>
        </div>
      )}
    </div>
  );
}
