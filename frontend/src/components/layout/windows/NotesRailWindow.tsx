import * as Tooltip from "@radix-ui/react-tooltip";
import { Archive, CalendarRange, Layers, Mic, PenLine, Star, type LucideIcon } from "lucide-react";
import { useState } from "react";
import { notesApi } from "../../../bridge/api/notesApi";
import { useBridgeListener } from "../../../hooks/useBridgeListener";
import { useTranslation } from "../../../i18n/useTranslation";
import { logFailure } from "../../../lib/logger";
import type { NoteSelection } from "../../../features/notes/model/note";
import { cn } from "../../ui/cn";
import type { ViewProps } from "./viewProps";

const GROUPS: [NoteSelection, string, string, LucideIcon][][] = [
  [["auto", "tab_automatic", "Automatic", Mic], ["manual", "tab_manual", "Manual", PenLine]],
  [["all", "sidebar_all_notes", "All notes", Layers], ["favorites", "sidebar_favorites", "Favorites", Star], ["archived", "sidebar_archived", "Archived", Archive]],
  [["calendar", "view_calendar", "Calendar", CalendarRange]],
];

/** The strip beside the notes window that chooses which notes it shows. */
export default function NotesRailWindow(_props: ViewProps) {
  const { t } = useTranslation();
  const [current, setCurrent] = useState<NoteSelection>("auto");
  useBridgeListener(notesApi.onSelectionState, ({ selection }) => setCurrent(selection));
  const choose = (selection: NoteSelection) => {
    setCurrent(selection);
    notesApi.sendRailSelect(selection).catch(logFailure("Failed to send the notes selection"));
  };
  return (
    <div data-testid="view" data-view="NotesRailWindow" className="flex h-full justify-end">
      <Tooltip.Provider delayDuration={120}>
        <nav className="flex h-full w-14 flex-col items-center gap-1 rounded-2xl border border-[var(--theme-border)] bg-[var(--theme-card)] py-3 backdrop-blur-xl">
          {GROUPS.map((group, i) => (
            <div key={i} className={cn("flex flex-col items-center gap-1", i > 0 && "mt-1 border-t border-[var(--theme-border)] pt-2")}>
              {group.map(([selection, key, fallback, Icon]) => {
                const label = t("notes", key, fallback);
                return (
                  <Tooltip.Root key={selection}>
                    <Tooltip.Trigger asChild>
                      <button type="button" data-testid={`rail-${selection}`} aria-label={label} aria-pressed={current === selection} onClick={() => choose(selection)}
                        className={cn("no-drag rounded-full p-2.5 text-[var(--theme-text)] transition hover:bg-[var(--theme-bg-hover)]",
                          current === selection && "bg-[var(--button-pill-active-bg)] text-[var(--button-pill-active-fg)]")}>
                        <Icon className="h-4 w-4" aria-hidden />
                      </button>
                    </Tooltip.Trigger>
                    <Tooltip.Portal>
                      <Tooltip.Content side="right" sideOffset={6} className="rounded-md bg-[var(--theme-background)] px-2 py-1 text-xs text-[var(--theme-text)] shadow">{label}</Tooltip.Content>
                    </Tooltip.Portal>
                  </Tooltip.Root>
                );
              })}
            </div>
          ))}
        </nav>
      </Tooltip.Provider>
    </div>
  );
}
