import { flushPendingSaves } from "../../../features/notes/hooks/pendingSaves";
import { useTranslation } from "../../../i18n/useTranslation";
import { NotesPanel } from "../../../features/notes/views/NotesPanel";
import { WindowTitlebar } from "../WindowTitlebar";
import type { ViewProps } from "./viewProps";

export default function NotesWindow({ onClose }: ViewProps) {
  const { t } = useTranslation();
  // An edit still waiting for its save is stored before the window goes.
  const close = () => void flushPendingSaves().then(() => onClose?.());
  return (
    <div data-testid="view" data-view="NotesWindow" className="flex h-full flex-col overflow-hidden rounded-2xl border border-[var(--theme-border)] bg-[var(--theme-card)] backdrop-blur-xl">
      <WindowTitlebar title={t("windows", "notes_title", "Notes")} isDraggable={false} onClose={close} />
      <NotesPanel />
    </div>
  );
}
