import { useState } from "react";
import { realtimeApi } from "../bridge/api/realtimeApi";
import { appendShown, makeTranscriptEntry, type TranscriptEntry } from "../lib/listen/transcript";
import { useBridgeListener } from "./useBridgeListener";

/** The live transcript as a page beside Listen shows it: emptied at each connect, one entry per final, the latest kept. */
export function useTranscriptFeed() {
  const [entries, setEntries] = useState<TranscriptEntry[]>([]);
  useBridgeListener(realtimeApi.onConnected, () => setEntries([]));
  useBridgeListener(realtimeApi.onTranscriptFinal, (p) => setEntries((list) => appendShown(list, makeTranscriptEntry(String(p?.text ?? "")))));
  return entries;
}
