import { X } from "lucide-react";
import type { MouseEvent } from "react";
import { useTranslation } from "../../i18n/useTranslation";
import { cn } from "../ui/cn";

type Props = {
  title: string;
  onClose?: () => void;
  isDraggable?: boolean;
  onMouseDown?: (event: MouseEvent<HTMLDivElement>) => void;
  hideCloseIcon?: boolean;
  plain?: boolean;
};

/** The title row of a view; "draggable-area" is what the dock drag looks for. */
export function WindowTitlebar({ title, onClose, isDraggable = true, onMouseDown, hideCloseIcon = false, plain = false }: Props) {
  const { tc } = useTranslation();
  const close = tc("close", "Close");
  return (
    <div
      data-testid="window-titlebar"
      className={cn(
        "sticky top-0 z-10 flex h-10 select-none items-center justify-between px-3 text-sm text-[var(--theme-text)]",
        isDraggable && "draggable-area cursor-grab",
        !plain && "border-b border-[var(--theme-border)] bg-[var(--theme-card)] backdrop-blur-md",
      )}
      onMouseDown={isDraggable ? onMouseDown : undefined}
      onDragStart={(e) => e.preventDefault()}
      draggable={false}
    >
      <span className="truncate font-medium">{title}</span>
      {!hideCloseIcon && (
        <button type="button" title={close} aria-label={close} className="no-drag rounded p-1 hover:bg-[var(--theme-bg-hover)]" onClick={onClose}>
          <X className="h-4 w-4" aria-hidden />
        </button>
      )}
    </div>
  );
}
