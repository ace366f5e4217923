import { FIELD } from "./controls";

type Props = { value: string; onChange: (value: string) => void; label: string };

/** A colour swatch and its hex text. */
export function ColorPicker({ value, onChange, label }: Props) {
  const hex = /^#[0-9a-f]{6}$/i.test(value) ? value : "#000000";
  return (
    <div className="flex items-center gap-2">
      <input type="color" aria-label={label} value={hex} onChange={(e) => onChange(e.target.value)}
        className="no-drag h-8 w-8 cursor-pointer rounded-md border border-[var(--theme-border)] bg-transparent p-0" />
      <input type="text" aria-label={`${label} (hex)`} value={value} placeholder="#000000" onChange={(e) => onChange(e.target.value)}
        className={`${FIELD} w-28 font-mono text-xs`} />
    </div>
  );
}
