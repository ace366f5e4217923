import { useCallback, useEffect, useRef, useState } from "react";
import { resumeApi } from "../bridge/api/resumeApi";
import { useToast } from "../components/ui/toast/toastContext";
import { useTranslation } from "../i18n/useTranslation";
import { failureMessage } from "../lib/failure";

export type ResumeInfo = { fileName: string; updatedAt: number; thumbnail: string | null };
// The id is the native store's row id, an integer.
export type ContextAttachment = ResumeInfo & { id: number };

const text = (v: unknown) => (typeof v === "string" ? v : null);
const isDocument = (v: unknown): v is ResumeInfo =>
  typeof v === "object" && v !== null && typeof (v as ResumeInfo).fileName === "string";
const isAttachment = (v: unknown): v is ContextAttachment => isDocument(v) && Number.isInteger((v as ContextAttachment).id);

/**
 * The CV and the context documents of the context panel: what is stored, the uploads through the
 * native file dialog, removal, and the combined document text handed to the set-up chat.
 */
export function useContextDocuments() {
  const toast = useToast();
  const { t } = useTranslation();
  const [resume, setResume] = useState<ResumeInfo | null>(null);
  const [attachments, setAttachments] = useState<ContextAttachment[]>([]);
  // The chip row above the chat input; sending a message empties it, the documents stay stored.
  const [chips, setChips] = useState<ContextAttachment[]>([]);
  const [documentText, setDocumentText] = useState<string | null>(null);
  const [uploading, setUploading] = useState(false);
  const uploadingRef = useRef(false);
  const gone = useRef(false);

  const reloadText = useCallback(async () => {
    const loaded = await resumeApi.getContext().then(text, () => null);
    if (!gone.current) setDocumentText(loaded);
  }, []);
  const reloadAttachments = useCallback(async () => {
    const list = await resumeApi.getAttachments().then((l) => (Array.isArray(l) ? l.filter(isAttachment) : []), () => []);
    if (gone.current) return;
    setAttachments(list);
    setChips(list);
  }, []);

  useEffect(() => {
    gone.current = false;
    resumeApi.getStatus().then((r) => !gone.current && setResume(isDocument(r) ? r : null), () => !gone.current && setResume(null));
    void reloadAttachments();
    void reloadText();
    return () => {
      gone.current = true;
    };
  }, [reloadAttachments, reloadText]);

  // One upload at a time, whichever button started it; a cancelled dialog changes nothing.
  const upload = useCallback(async (run: () => Promise<unknown>, stored: (result: unknown) => Promise<void>) => {
    if (uploadingRef.current) return;
    uploadingRef.current = true;
    setUploading(true);
    try {
      const result = await run();
      if (result !== null) await stored(result);
    } catch (error) {
      toast.error(failureMessage(error));
    } finally {
      uploadingRef.current = false;
      if (!gone.current) setUploading(false);
    }
  }, [toast]);

  const uploadResume = useCallback(() => upload(() => resumeApi.pickAndUpload(t("settings", "resume_dialog_title", "Choose your CV")), async (info) => {
    if (!isDocument(info)) return;
    if (!gone.current) setResume(info);
    await reloadText();
  }), [upload, reloadText, t]);

  const uploadAttachment = useCallback(() => upload(() => resumeApi.pickAndUploadAttachment(t("settings", "document_dialog_title", "Choose a context document")), async () => {
    await Promise.all([reloadAttachments(), reloadText()]);
  }), [upload, reloadAttachments, reloadText, t]);

  const removeAttachment = useCallback(async (id: number) => {
    try {
      await resumeApi.clearAttachment(id);
    } catch {
      return;  // not reported: the document stays listed
    }
    if (gone.current) return;
    setAttachments((list) => list.filter((a) => a.id !== id));
    setChips((list) => list.filter((a) => a.id !== id));
    await reloadText();
  }, [reloadText]);

  const clearChips = useCallback(() => setChips([]), []);

  return { resume, attachments, chips, documentText, uploading, uploadResume, uploadAttachment, removeAttachment, clearChips };
}
