import { useState } from "react";
import { realtimeApi } from "../bridge/api/realtimeApi";
import { appendShown, entriesOf, makeTranscriptEntry, SHOWN_TRANSCRIPT_ENTRIES, type TranscriptEntry } from "../lib/listen/transcript";
import { useBridgeListener } from "./useBridgeListener";
import { useLiveSessionOnLoad } from "./useLiveSessionOnLoad";

/**
 * The live transcript as a page beside Listen shows it: emptied at each connect, one entry per final, the latest
 * kept; a page loaded mid-session starts from what was said before.
 */
export function useTranscriptFeed() {
  const [entries, setEntries] = useState<TranscriptEntry[]>([]);
  useLiveSessionOnLoad((session) => session && setEntries(entriesOf(session.transcript.slice(-SHOWN_TRANSCRIPT_ENTRIES))));
  useBridgeListener(realtimeApi.onConnected, () => setEntries([]));
  useBridgeListener(realtimeApi.onTranscriptFinal, (p) => setEntries((list) => appendShown(list, makeTranscriptEntry(String(p?.text ?? "")))));
  return entries;
}
