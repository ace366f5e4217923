import { Bold, Calendar, Clock, FileText, Filter, Italic, List, Search, SortDesc, Star, Archive, Trash2, Zap, PenLine, Upload, Plus } from "lucide-react";
import { Fragment, useRef, useState } from "react";
import type { TextEntry } from "../../../i18n/textEntry";
import { useTranslation } from "../../../i18n/useTranslation";
import { cn } from "../../ui/cn";
import { useDemoLoop } from "../useDemoLoop";
import { LogoSpinner, MockWindow } from "./MockWindow";
import { NoteText } from "./NoteText";
import { Spotlight } from "./Spotlight";
import { TutorialHud } from "./TutorialHud";

type Phase = "list" | "opening" | "detail" | "done";

const OPENING_MS = 4_000;
const TERMS = ["legal", "Friday", "Alex", "budget numbers", "finance", "kickoff call", "onboarding checklist", "renewal clause"];
const SIDEBAR = [
  [Zap, ["notes", "tab_automatic", "Automatic"]], [PenLine, ["notes", "tab_manual", "Manual"]],
  [FileText, ["notes", "sidebar_all_notes", "All notes"]], [Star, ["notes", "sidebar_favorites", "Favorites"]],
  [Archive, ["notes", "sidebar_archived", "Archived"]], [Calendar, ["notes", "view_calendar", "Calendar"]],
] as const satisfies readonly (readonly [unknown, TextEntry])[];
const COLUMNS: TextEntry[] = [
  ["notes", "column_title", "Title"], ["notes", "column_type", "Type"], ["notes", "column_date", "Date"], ["notes", "column_status", "Status"],
];
const TEXTS = {
  manual: ["notes", "tab_manual", "Manual"],
  ready: ["notes", "status_ready", "Ready"],
  create: ["notes", "create_note", "Create note"],
  importNotes: ["import", "import_notes", "Import notes"],
  addTime: ["notes", "add_time", "Add time"],
  count: ["tutorial", "notes_demo_count", "1 note"],
  title: ["tutorial", "notes_demo_manual_title", "Follow-ups"],
  date: ["tutorial", "notes_demo_date_short", "Jul 14"],
  intro: ["tutorial", "notes_demo_manual_intro", "Notes after the client call, to sort out this week."],
  headingA: ["tutorial", "notes_demo_manual_heading_a", "Before Friday"],
  headingB: ["tutorial", "notes_demo_manual_heading_b", "Later this month"],
} satisfies Record<string, TextEntry>;
const BEFORE_FRIDAY: TextEntry[] = [
  ["tutorial", "notes_demo_manual_point_1", "Send the contract draft to legal"],
  ["tutorial", "notes_demo_manual_point_2", "Ask Alex for the latest budget numbers"],
  ["tutorial", "notes_demo_manual_point_3", "Check the renewal clause with finance"],
  ["tutorial", "notes_demo_manual_point_4", "Confirm the kickoff call for Friday"],
];
const LATER: TextEntry[] = [
  ["tutorial", "notes_demo_manual_point_5", "Update the onboarding checklist"],
  ["tutorial", "notes_demo_manual_point_6", "Share the meeting notes with the team"],
  ["tutorial", "notes_demo_manual_point_7", "Review the budget numbers with finance"],
];

/** A note of one's own: created from the list and written in the editor. */
export function NotesManualDemo() {
  const { t, language } = useTranslation();
  const n = (text: TextEntry) => t(...text);
  const terms = language === "en" ? TERMS : [];
  const [phase, setPhase] = useState<Phase>("list");
  const stage = useRef<HTMLDivElement>(null);
  const create = useRef<HTMLSpanElement>(null);

  useDemoLoop(async (clock) => {
    setPhase("list");
    await clock.wait(1_800);
    setPhase("opening");
    await clock.wait(OPENING_MS);
    setPhase("detail");
    await clock.wait(3_200);
    setPhase("done");
    await clock.wait(500);
  });

  const editing = phase === "detail" || phase === "done";
  return (
    <div data-testid="demo-notes-manual" data-phase={phase} className="flex h-full flex-col items-center gap-3">
      <TutorialHud active="notes" />
      <div ref={stage} className="relative flex min-h-0 w-full max-w-[900px] basis-[540px] gap-3">
        <MockWindow className="w-44 shrink-0 gap-0.5 p-2 text-xs">
          {SIDEBAR.map(([Icon, text], i) => (
            <Fragment key={text[1]}>
              {(i === 2 || i === 5) && <span className="my-1 h-px bg-white/10" />}
              <span className={cn("flex items-center gap-2 rounded-lg px-2 py-1.5", i === 1 ? "bg-white/15 font-semibold" : "text-white/65")}>
                <Icon className="size-3.5" aria-hidden />{n(text)}
              </span>
            </Fragment>
          ))}
        </MockWindow>
        <MockWindow className="min-w-0 flex-1">
          {editing ? (
            <div className="relative flex flex-1 flex-col gap-3 overflow-hidden p-5 text-sm">
              <div className="flex items-center justify-between">
                <h3 className="text-lg font-semibold">{n(TEXTS.title)}</h3>
                <span className="flex items-center gap-2 text-white/60"><span className="size-3 rounded-full bg-sky-400" /><Trash2 className="size-4" aria-hidden /></span>
              </div>
              <div className="flex gap-1.5 text-[11px]">
                <span className="rounded-full bg-white/10 px-2 py-0.5">{n(TEXTS.manual)}</span>
                <span className="rounded-full bg-white/10 px-2 py-0.5">{n(TEXTS.date)}</span>
                <span className="flex items-center gap-1 rounded-full border border-dashed border-white/25 px-2 py-0.5 text-white/60"><Clock className="size-3" aria-hidden />{n(TEXTS.addTime)}</span>
              </div>
              <div className="flex gap-1 border-y border-white/10 py-1 text-white/70">
                <Bold className="size-4" aria-hidden /><Italic className="size-4" aria-hidden /><List className="size-4" aria-hidden />
              </div>
              <p className="text-white/80">{n(TEXTS.intro)}</p>
              <h4 className="font-semibold">{n(TEXTS.headingA)}</h4>
              <ul className="list-disc ps-5 text-white/85">{BEFORE_FRIDAY.map((point) => <li key={point[1]}><NoteText text={n(point)} terms={terms} /></li>)}</ul>
              <h4 className="font-semibold">{n(TEXTS.headingB)}</h4>
              <ul className="list-disc ps-5 text-white/85">{LATER.map((point) => <li key={point[1]}><NoteText text={n(point)} terms={terms} /></li>)}</ul>
              <span className="absolute end-4 bottom-4"><LogoSpinner /></span>
            </div>
          ) : (
            <div className="flex flex-1 flex-col gap-3 p-4 text-xs">
              <div className="flex items-center gap-2">
                <span ref={create} className="flex items-center gap-1 rounded-lg bg-white px-3 py-1.5 font-semibold text-black"><Plus className="size-3.5" aria-hidden />{n(TEXTS.create)}</span>
                <span className="flex items-center gap-1 rounded-lg border border-white/15 px-3 py-1.5 text-white/75"><Upload className="size-3.5" aria-hidden />{n(TEXTS.importNotes)}</span>
                <span className="ms-auto text-white/55">{n(TEXTS.count)}</span>
              </div>
              <div className="flex items-center gap-2 text-white/55">
                <span className="flex flex-1 items-center gap-2 rounded-lg border border-white/10 px-2 py-1.5"><Search className="size-3.5" aria-hidden /></span>
                <Filter className="size-4" aria-hidden /><SortDesc className="size-4" aria-hidden />
              </div>
              <div className="grid grid-cols-[2fr_1fr_1fr_1fr] gap-2 border-b border-white/10 pb-1 text-[10px] tracking-wider text-white/45 uppercase">
                {COLUMNS.map((column) => <span key={column[1]}>{n(column)}</span>)}
              </div>
              <div className="grid grid-cols-[2fr_1fr_1fr_1fr] gap-2 text-white/85">
                <span className="truncate font-medium">{n(TEXTS.title)}</span>
                <span>{n(TEXTS.manual)}</span>
                <span>{n(TEXTS.date)}</span>
                <span className="text-emerald-300">{n(TEXTS.ready)}</span>
              </div>
            </div>
          )}
        </MockWindow>
        {phase === "opening" && <Spotlight stage={stage} target={create} durationMs={OPENING_MS} ellipse={{ width: 180, height: 48 }} />}
      </div>
    </div>
  );
}
