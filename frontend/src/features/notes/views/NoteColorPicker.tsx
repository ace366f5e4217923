import { Palette } from "lucide-react";
import { useTranslation } from "../../../i18n/useTranslation";
import { NOTE_COLOR_STYLES, NOTE_COLORS } from "../model/colors";
import { Popover } from "../../../components/common/Popover";
import { cn } from "../../../components/ui/cn";

/** The six note colours and "Auto"; "Auto" sends "", which the store keeps as no colour. */
export function NoteColorPicker({ color, onChange, buttonClassName }: { color: string | null; onChange: (color: string) => void; buttonClassName?: string }) {
  const { t } = useTranslation();
  const label = t("notes", "color_picker", "Color");
  return (
    <Popover title={label} testId="note-color" buttonClassName={buttonClassName} label={<Palette className="h-3.5 w-3.5" aria-hidden />}>
      {(close) => (
        <div className="flex items-center gap-1.5 p-1">
          {NOTE_COLORS.map((c) => (
            <button key={c} type="button" aria-label={c} data-color={c} onClick={() => (onChange(c), close())} style={{ background: NOTE_COLOR_STYLES[c].swatch }}
              className={cn("h-5 w-5 rounded-full border border-black/10", color === c && "ring-2 ring-[var(--theme-text)] ring-offset-1")} />
          ))}
          <button type="button" onClick={() => (onChange(""), close())}
            className={cn("rounded-full px-2 py-0.5 hover:bg-[var(--theme-bg-hover)]", !color && "font-semibold")}>{t("notes", "color_auto", "Auto")}</button>
        </div>
      )}
    </Popover>
  );
}
