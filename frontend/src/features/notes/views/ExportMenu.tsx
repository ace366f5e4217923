import { Clipboard, Download, FileDown, FileText, Mail } from "lucide-react";
import { useNoteExport } from "../hooks/useNoteExport";
import { useTranslation } from "../../../i18n/useTranslation";
import type { ExportedNote } from "../model/noteExport";
import { MenuItem, Popover } from "../../../components/common/Popover";

/** Copy, Markdown, print to PDF and mail, on the note as currently edited. */
export function ExportMenu({ note }: { note: ExportedNote }) {
  const { t } = useTranslation();
  const ex = useNoteExport();
  const icon = "h-3.5 w-3.5";
  return (
    <Popover testId="export-menu" title={t("notes", "export", "Export")} label={<Download className={icon} aria-hidden />}>
      {(close) => (<>
        <MenuItem testId="export-copy-text" onClick={() => (close(), void ex.copyContent(note.content))}><Clipboard className={icon} aria-hidden />{t("notes", "copy_text", "Copy text")}</MenuItem>
        <MenuItem testId="export-copy-markdown" onClick={() => (close(), void ex.copyAsMarkdown(note))}><FileText className={icon} aria-hidden />{t("notes", "copy_markdown", "Copy as Markdown")}</MenuItem>
        <MenuItem testId="export-pdf" onClick={() => (close(), ex.exportPDF(note))}><FileDown className={icon} aria-hidden />{t("notes", "export_pdf", "Export as PDF")}</MenuItem>
        <MenuItem testId="export-email" onClick={() => (close(), void ex.sendByEmail(note))}><Mail className={icon} aria-hidden />{t("notes", "send_by_email", "Send by email")}</MenuItem>
      </>)}
    </Popover>
  );
}
