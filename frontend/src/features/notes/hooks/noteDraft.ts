import { readItem, noteDraftKey } from "../../../lib/storage";

export type NoteDraft = { title: string; content: string };

/** The edits of a note that a failed save kept, if any. */
export function readNoteDraft(noteId: string): NoteDraft | null {
  const raw = readItem(noteDraftKey(noteId));
  if (!raw) return null;
  try {
    const d = JSON.parse(raw) as Partial<NoteDraft>;
    return typeof d.title === "string" && typeof d.content === "string" ? { title: d.title, content: d.content } : null;
  } catch {
    return null;
  }
}
