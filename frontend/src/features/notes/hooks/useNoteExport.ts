import { useCallback } from "react";
import { appApi } from "../../../bridge/api/appApi";
import { useToast } from "../../../components/ui/toast/toastContext";
import { useTranslation } from "../../../i18n/useTranslation";
import { trackEvent } from "../../../lib/analytics";
import { copyText } from "../../../lib/clipboard";
import { failureMessage } from "../../../lib/failure";
import { logger } from "../../../lib/logger";
import { mailUrl, markdownExport, printSheetHtml, type ExportedNote } from "../model/noteExport";
import { printSheet } from "../../../lib/printSheet";

/** How the native opener fails when the desktop has no program for the address (no mail program). */
const NO_HANDLER = "no application is set up for ";

/** The export menu's actions, on the note as currently edited. */
export function useNoteExport() {
  const { t, language } = useTranslation();
  const toast = useToast();

  const copyContent = useCallback(async (html: string) => {
    try {
      await copyText(html);
      toast.success(t("notes", "content_copied", "Content copied to clipboard"));
    } catch (error) {
      logger.error("❌ Failed to copy the note:", { error });
      toast.error(t("notes", "copy_error", "Copy error"));
    }
  }, [t, toast]);

  const copyAsMarkdown = useCallback(async (note: ExportedNote) => {
    try {
      await copyText(markdownExport(note, language));
      trackEvent("notes.exported", { format: "markdown" });
      toast.success(t("notes", "markdown_copied", "Note copied as Markdown"));
    } catch (error) {
      logger.error("❌ Failed to copy the note as Markdown:", { error });
      toast.error(t("notes", "markdown_error", "Markdown copy error"));
    }
  }, [language, t, toast]);

  const exportPDF = useCallback((note: ExportedNote) => {
    try {
      if (!printSheet(note.title, printSheetHtml(note, language))) {
        toast.error(t("notes", "pdf_error", "PDF export error"));
        return;
      }
      trackEvent("notes.exported", { format: "pdf" });
    } catch (error) {
      logger.error("❌ Failed to print the note:", { error });
      trackEvent("notes.export_failed", { format: "pdf", reason: "error" });
      toast.error(t("notes", "pdf_error", "PDF export error"));
    }
  }, [language, t, toast]);

  const sendByEmail = useCallback(async (note: ExportedNote) => {
    try {
      await appApi.openExternal(mailUrl(note, language));
      trackEvent("notes.exported", { format: "email" });
      toast.success(t("notes", "email_opened", "Mail app opened with note"));
    } catch (error) {
      logger.error("❌ Failed to open the mail app:", { error });
      toast.error(failureMessage(error).startsWith(NO_HANDLER)
        ? t("notes", "email_no_mail_program", "No mail program is set up to send this note.")
        : t("notes", "email_send_error", "Email sending error"));
    }
  }, [language, t, toast]);

  return { copyContent, copyAsMarkdown, exportPDF, sendByEmail };
}
