import { failureMessage } from "../../../lib/failure";
import { logger } from "../../../lib/logger";
import { importedTitle, isMarkdownFile, markdownToNoteHtml } from "../model/markdown";
import type { Note } from "../model/note";
import { notesService } from "./notesService";

export type NoteImportResult = { success: boolean; imported: number; errors: string[]; notes: Note[]; stopped?: boolean };

const failed = (message: string): NoteImportResult => ({ success: false, imported: 0, errors: [message], notes: [] });
const messageOf = (error: unknown) => (error instanceof Error || typeof error === "string" ? failureMessage(error) || "Unknown error" : "Unknown error");

/** Markdown files as manual notes: the file name is the title, the Markdown becomes cleaned note HTML. */
export const noteImportService = {
  isValidMarkdownFile: isMarkdownFile,

  readFileAsText(file: Blob): Promise<string> {
    return new Promise((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => (typeof reader.result === "string" && reader.result ? resolve(reader.result) : reject(new Error("Failed to read file")));
      reader.onerror = () => reject(new Error("File reading error"));
      reader.readAsText(file, "UTF-8");
    });
  },

  async importMarkdownContent(text: string, fileName: string): Promise<NoteImportResult> {
    try {
      const note = await notesService.createManualNote(importedTitle(fileName) || "Untitled Note", markdownToNoteHtml(text));
      return { success: true, imported: 1, errors: [], notes: [note] };
    } catch (error) {
      logger.error("❌ Failed to import markdown content:", { error });
      return failed(messageOf(error));
    }
  },

  async importMarkdownFile(file: File): Promise<NoteImportResult> {
    try {
      const text = await noteImportService.readFileAsText(file);
      return await noteImportService.importMarkdownContent(text, file.name);
    } catch (error) {
      logger.error("❌ Failed to import markdown file:", { error });
      return failed(messageOf(error));
    }
  },

  /** One file after the other; once `stop()` holds, the file being imported is the last. */
  async importMultipleMarkdownFiles(files: readonly File[], stop: () => boolean = () => false): Promise<NoteImportResult> {
    const total: NoteImportResult = { success: true, imported: 0, errors: [], notes: [] };
    for (const file of files) {
      if (stop()) {
        total.stopped = true;
        break;
      }
      const one = await noteImportService.importMarkdownFile(file);
      total.imported += one.imported;
      total.errors.push(...one.errors);
      total.notes.push(...one.notes);
    }
    total.success = total.errors.length === 0;
    return total;
  },
};
