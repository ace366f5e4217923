import { ColorPicker } from "./ColorPicker";

type Props = { label: string; description: string; value: string; onChange: (value: string) => void };

export function ThemeColorRow({ label, description, value, onChange }: Props) {
  return (
    <div className="flex items-center justify-between gap-4 rounded-xl border border-[var(--theme-border)] p-3">
      <div className="min-w-0">
        <div className="text-sm text-[var(--theme-text)]">{label}</div>
        <div className="text-xs text-[var(--theme-text-muted)]">{description}</div>
      </div>
      <ColorPicker label={label} value={value} onChange={onChange} />
    </div>
  );
}
