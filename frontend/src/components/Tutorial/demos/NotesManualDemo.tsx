import { Bold, Calendar, Clock, FileText, Filter, Italic, List, Search, SortDesc, Star, Archive, Trash2, Zap, PenLine, Upload, Plus } from "lucide-react";
import { Fragment, useRef, useState } from "react";
import { useTranslation } from "../../../i18n/useTranslation";
import { cn } from "../../ui/cn";
import { useDemoLoop } from "../useDemoLoop";
import { LogoSpinner, MockWindow } from "./MockWindow";
import { NoteText } from "./NoteText";
import { Spotlight } from "./Spotlight";
import { TutorialHud } from "./TutorialHud";

type Phase = "list" | "opening" | "detail" | "done";

const OPENING_MS = 4_000;
const TERMS = ["Five years", "team of six", "two apps", "three languages", "success", "next steps"];
const SIDEBAR = [
  [Zap, "tab_automatic", "Automatic"], [PenLine, "tab_manual", "Manual"], [FileText, "sidebar_all_notes", "All notes"],
  [Star, "sidebar_favorites", "Favorites"], [Archive, "sidebar_archived", "Archived"], [Calendar, "view_calendar", "Calendar"],
] as const;
const COLUMNS = [["column_title", "Title"], ["column_type", "Type"], ["column_date", "Date"], ["column_status", "Status"]] as const;

/** A note of one's own: created from the list and written in the editor. */
export function NotesManualDemo() {
  const { t, language } = useTranslation();
  const n = (key: string) => t("tutorial", key, "");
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
      <div ref={stage} className="relative flex h-[380px] w-full max-w-[900px] gap-3">
        <MockWindow className="w-44 shrink-0 gap-0.5 p-2 text-xs">
          {SIDEBAR.map(([Icon, key, fallback], i) => (
            <Fragment key={key}>
              {(i === 2 || i === 5) && <span className="my-1 h-px bg-white/10" />}
              <span className={cn("flex items-center gap-2 rounded-lg px-2 py-1.5", i === 1 ? "bg-white/15 font-semibold" : "text-white/65")}>
                <Icon className="size-3.5" aria-hidden />{t("notes", key, fallback)}
              </span>
            </Fragment>
          ))}
        </MockWindow>
        <MockWindow className="min-w-0 flex-1">
          {editing ? (
            <div className="relative flex flex-1 flex-col gap-3 overflow-hidden p-5 text-sm">
              <div className="flex items-center justify-between">
                <h3 className="text-lg font-semibold">{n("notes_demo_manual_title")}</h3>
                <span className="flex items-center gap-2 text-white/60"><span className="size-3 rounded-full bg-sky-400" /><Trash2 className="size-4" aria-hidden /></span>
              </div>
              <div className="flex gap-1.5 text-[11px]">
                <span className="rounded-full bg-white/10 px-2 py-0.5">{t("notes", "tab_manual", "Manual")}</span>
                <span className="rounded-full bg-white/10 px-2 py-0.5">{n("notes_demo_date_short")}</span>
                <span className="flex items-center gap-1 rounded-full border border-dashed border-white/25 px-2 py-0.5 text-white/60"><Clock className="size-3" aria-hidden />+</span>
              </div>
              <div className="flex gap-1 border-y border-white/10 py-1 text-white/70">
                <Bold className="size-4" aria-hidden /><Italic className="size-4" aria-hidden /><List className="size-4" aria-hidden />
              </div>
              <p className="text-white/80">{n("notes_demo_manual_intro")}</p>
              <h4 className="font-semibold">{n("notes_demo_manual_heading_a")}</h4>
              <ul className="list-disc ps-5 text-white/85">{[1, 2, 3, 4].map((i) => <li key={i}><NoteText text={n(`notes_demo_manual_point_${i}`)} terms={terms} /></li>)}</ul>
              <h4 className="font-semibold">{n("notes_demo_manual_heading_b")}</h4>
              <ul className="list-disc ps-5 text-white/85">{[5, 6, 7].map((i) => <li key={i}><NoteText text={n(`notes_demo_manual_point_${i}`)} terms={terms} /></li>)}</ul>
              <span className="absolute end-4 bottom-4"><LogoSpinner /></span>
            </div>
          ) : (
            <div className="flex flex-1 flex-col gap-3 p-4 text-xs">
              <div className="flex items-center gap-2">
                <span ref={create} className="flex items-center gap-1 rounded-lg bg-white px-3 py-1.5 font-semibold text-black"><Plus className="size-3.5" aria-hidden />{t("notes", "create_note", "Create note")}</span>
                <span className="flex items-center gap-1 rounded-lg border border-white/15 px-3 py-1.5 text-white/75"><Upload className="size-3.5" aria-hidden /></span>
                <span className="ms-auto text-white/55">{n("notes_demo_count")}</span>
              </div>
              <div className="flex items-center gap-2 text-white/55">
                <span className="flex flex-1 items-center gap-2 rounded-lg border border-white/10 px-2 py-1.5"><Search className="size-3.5" aria-hidden /></span>
                <Filter className="size-4" aria-hidden /><SortDesc className="size-4" aria-hidden />
              </div>
              <div className="grid grid-cols-[2fr_1fr_1fr_1fr] gap-2 border-b border-white/10 pb-1 text-[10px] tracking-wider text-white/45 uppercase">
                {COLUMNS.map(([key, fallback]) => <span key={key}>{t("notes", key, fallback)}</span>)}
              </div>
              <div className="grid grid-cols-[2fr_1fr_1fr_1fr] gap-2 text-white/85">
                <span className="truncate font-medium">{n("notes_demo_manual_title")}</span>
                <span>{t("notes", "tab_manual", "Manual")}</span>
                <span>{n("notes_demo_date_short")}</span>
                <span className="text-emerald-300">✓</span>
              </div>
            </div>
          )}
        </MockWindow>
        {phase === "opening" && <Spotlight stage={stage} target={create} durationMs={OPENING_MS} ellipse={{ width: 180, height: 48 }} />}
      </div>
    </div>
  );
}
