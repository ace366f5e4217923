import { invoke } from "../bridge";

const DOCUMENT_FILTER = { name: "Resume or context document", extensions: ["pdf", "docx"] };

/** The shell's file-open dialog, titled in the interface language; a cancel gives null. */
async function pickDocument(title: string): Promise<string | null> {
  const chosen = await invoke<string | string[] | null>("plugin:dialog|open", { options: { title, multiple: false, filters: [DOCUMENT_FILTER] } });
  const path = Array.isArray(chosen) ? chosen[0] : chosen;
  return typeof path === "string" && path !== "" ? path : null;
}

export const resumeApi = {
  pickAndUpload: async (title: string) => {
    const filePath = await pickDocument(title);
    return filePath === null ? null : invoke<unknown>("upload_resume", { filePath });
  },
  pickAndUploadAttachment: async (title: string) => {
    const filePath = await pickDocument(title);
    return filePath === null ? null : invoke<unknown>("upload_context_attachment", { filePath });
  },
  getStatus: () => invoke<unknown>("get_resume_status"),
  getContext: () => invoke<unknown>("get_resume_context"),
  clear: () => invoke<null>("clear_resume"),
  getAttachments: () => invoke<unknown[]>("get_context_attachments"),
  clearAttachment: (attachmentId: number) => invoke<null>("clear_context_attachment", { attachmentId }),
};
