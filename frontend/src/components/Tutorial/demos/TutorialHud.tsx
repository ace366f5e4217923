import { Glasses, MessageCircle, Mic, NotebookPen, Settings, Sun } from "lucide-react";
import type { Ref } from "react";
import { useTranslation } from "../../../i18n/useTranslation";
import { cn } from "../../ui/cn";
import { VornLogo } from "../../features/branding/VornLogo";

export type HudButtonName = "listen" | "vision" | "ask" | "notes";

/** A still copy of the launcher bar; the active button is a white pill. It does nothing when clicked. */
export function TutorialHud({ active, notesRef }: { active: HudButtonName | null; notesRef?: Ref<HTMLSpanElement> }) {
  const { t } = useTranslation();
  const button = (name: HudButtonName | null, label: string, Icon: typeof Mic, ref?: Ref<HTMLSpanElement>) => (
    <span ref={ref} title={label} aria-label={label} className={cn("flex size-9 items-center justify-center rounded-full", name && active === name ? "bg-white text-black" : "text-white")}>
      <Icon className="size-4" aria-hidden />
    </span>
  );
  return (
    <div data-testid="tutorial-hud" data-active={active ?? ""} className="flex items-end justify-center gap-2.5">
      <span className="flex size-11 items-center justify-center rounded-full bg-[#0c0818]/90"><VornLogo size={22} dot={8} /></span>
      <div className="flex flex-col items-center gap-0.5">
        <span className="h-1.5 w-16 rounded-full bg-[#605d5c]" />
        <div className="flex items-center gap-1 rounded-full bg-[#0c0818]/90 p-1">
          {button("listen", t("windows", "listen_title", "Listen"), Mic)}
          {button("vision", t("windows", "vision_title", "Vision"), Glasses)}
          {button("ask", t("windows", "ask_title", "Ask"), MessageCircle)}
          <span className="mx-1 h-5 w-px bg-white/20" />
          {button("notes", t("windows", "notes_title", "Notes"), NotebookPen, notesRef)}
          {button(null, "brightness", Sun)}
          {button(null, t("windows", "setting_title", "Settings"), Settings)}
        </div>
      </div>
    </div>
  );
}
