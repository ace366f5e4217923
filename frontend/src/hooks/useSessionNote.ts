import { useCallback } from "react";
import { authApi } from "../bridge/api/authApi";
import { notesApi } from "../bridge/api/notesApi";
import { trackEvent } from "../lib/analytics";
import { transcriptText, type TranscriptEntry } from "../lib/listen/transcript";
import { logger } from "../lib/logger";
import type { SessionClock } from "./useSessionClock";

/** The note of an ended session, made by the native side from its transcript. */
export function useSessionNote() {
  return useCallback(async (entries: TranscriptEntry[], ended: SessionClock | null) => {
    const durationSec = ended?.durationSec ?? 0;
    trackEvent("listen.session_stopped", { durationSec, hadTranscript: entries.length > 0 });
    const text = transcriptText(entries);
    try {
      const auth = await authApi.getAuthState();
      if (!auth?.token || !text.trim()) return;
      await notesApi.generateNoteFromTranscript(text, auth.token, durationSec, ended?.startedAt as number);
      trackEvent("notes.created_auto", { transcriptLength: text.length });
    } catch (error) {
      trackEvent("notes.create_auto_failed");
      logger.error("❌ Failed to generate the session note:", { error });
    }
  }, []);
}
