import { Check, FileText, Link2, X } from "lucide-react";
import { useState } from "react";
import type { ContextAttachment, ResumeInfo } from "../../../hooks/useContextDocuments";
import { useTranslation } from "../../../i18n/useTranslation";
import { cn } from "../../ui/cn";

const PILL = "no-drag flex items-center gap-1 rounded-full px-2 py-0.5 text-xs disabled:opacity-40";

function Thumbnail({ doc }: { doc: ResumeInfo }) {
  // Thumbnails are PNG data URLs made natively from page 1; anything else falls back to the icon.
  if (doc.thumbnail?.startsWith("data:image/png;base64,"))
    return <img src={doc.thumbnail} alt="" data-testid="document-thumbnail" className="h-4 w-3 rounded-sm object-cover" />;
  return <FileText className="h-3 w-3" aria-hidden />;
}

/** The single CV: pressed with a check mark once stored; pressing it picks a file to upload or replace. */
export function CvButton({ resume, disabled, onUpload }: { resume: ResumeInfo | null; disabled: boolean; onUpload: () => void }) {
  const { t } = useTranslation();
  const stored = resume !== null;
  return (
    <button type="button" data-testid="context-cv" aria-pressed={stored} disabled={disabled} onClick={onUpload}
      title={stored ? t("settings", "resume_replace_btn", "Replace") : t("settings", "resume_upload_btn", "Upload resume")}
      className={cn(PILL, stored ? "bg-[var(--button-pill-active-bg)] text-[var(--button-pill-active-fg)]" : "bg-[var(--theme-bg-hover)]")}>
      {stored && <Thumbnail doc={resume} />}
      {t("settings", "resume_title", "CV")}
      {stored && <Check className="h-3 w-3" aria-hidden />}
    </button>
  );
}

/** The context documents as chips above the chat input, each with its remove button. */
export function AttachmentChips({ chips, onRemove }: { chips: ContextAttachment[]; onRemove: (id: number) => void }) {
  const { t } = useTranslation();
  if (chips.length === 0) return null;
  return (
    <ul data-testid="context-attachments" className="flex flex-wrap gap-1">
      {chips.map((doc) => (
        <li key={doc.id} data-testid="context-attachment" className="flex max-w-full items-center gap-1 rounded-full bg-[var(--theme-muted)] py-0.5 ps-2 pe-1 text-xs">
          <Thumbnail doc={doc} />
          <span className="truncate">{doc.fileName}</span>
          <button type="button" title={t("listen", "context.remove_attachment", "Remove")} aria-label={t("listen", "context.remove_attachment", "Remove")}
            className="no-drag rounded-full p-0.5 hover:bg-[var(--theme-bg-hover)]" onClick={() => onRemove(doc.id)}>
            <X className="h-3 w-3" aria-hidden />
          </button>
        </li>
      ))}
    </ul>
  );
}

/** A LinkedIn address kept only inside the panel: a pop-over to enter it, a chip that forgets it. */
export function LinkedInControl() {
  const { t } = useTranslation();
  const label = t("listen", "context.linkedin_button", "LinkedIn");
  const [kept, setKept] = useState<string | null>(null);
  const [draft, setDraft] = useState("");
  const [open, setOpen] = useState(false);
  if (kept)
    return (
      <button type="button" data-testid="context-linkedin-chip" title={kept} onClick={() => setKept(null)}
        className={cn(PILL, "bg-[var(--button-pill-active-bg)] text-[var(--button-pill-active-fg)]")}>
        <Link2 className="h-3 w-3" aria-hidden />{label}
      </button>
    );
  return (
    <div className="relative">
      <button type="button" aria-expanded={open} onClick={() => setOpen((o) => !o)} className={cn(PILL, "bg-[var(--theme-bg-hover)]")}>
        <Link2 className="h-3 w-3" aria-hidden />{label}
      </button>
      {open && (
        <form className="absolute start-0 top-full z-10 mt-1 flex w-64 gap-1 rounded-lg bg-[var(--theme-card)] p-2 shadow-lg"
          onSubmit={(e) => {
            e.preventDefault();
            if (!draft.trim()) return;
            setKept(draft.trim());
            setDraft("");
            setOpen(false);
          }}>
          <input value={draft} onChange={(e) => setDraft(e.target.value)} placeholder={t("listen", "context.linkedin_placeholder", "https://www.linkedin.com/in/your-name")}
            className="no-drag min-w-0 flex-1 rounded bg-[var(--theme-muted)] px-2 py-0.5 text-xs outline-none" />
          <button type="submit" disabled={!draft.trim()} className={cn(PILL, "bg-[var(--button-pill-active-bg)] text-[var(--button-pill-active-fg)]")}>
            {t("common", "save", "Save")}
          </button>
        </form>
      )}
    </div>
  );
}
