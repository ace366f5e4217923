/** One finished transcription of a Listen session. */
export type TranscriptEntry = { id: string; text: string; source: string; timestamp: number };
export type TranscriptBubble = { id: string; text: string; source: string; timestamp: number };

const SYSTEM_AUDIO_GAP_MS = 3500;

/**
 * How many of the latest entries a transcript view keeps and shows: about eight minutes of speech. Hours of
 * meeting would otherwise make every new line cost more to lay out than the one before; the session note
 * still gets the whole transcript (`useListenSession` keeps it apart).
 */
export const SHOWN_TRANSCRIPT_ENTRIES = 100;

/** The shown entries with one more at the end, the oldest dropped beyond the cap. */
export function appendShown(shown: readonly TranscriptEntry[], entry: TranscriptEntry): TranscriptEntry[] {
  const from = Math.max(0, shown.length + 1 - SHOWN_TRANSCRIPT_ENTRIES);
  const next = shown.slice(from);
  next.push(entry);
  return next;
}

export function makeTranscriptEntry(text: string, now = Date.now(), source = "user"): TranscriptEntry {
  const random = Math.random().toString(36).slice(2, 7).padEnd(5, "0");
  return { id: `${now}-${random}`, text, source, timestamp: now };
}

/** The entries of a running session's lines as the native side keeps them, each at the time it was heard. */
export function entriesOf(lines: readonly { text: string; at: number }[]): TranscriptEntry[] {
  return lines.map((line) => makeTranscriptEntry(line.text, line.at));
}

/**
 * Consecutive entries of one source share a bubble. With system audio a pause longer than 3.5 s starts a
 * new bubble; a microphone session is one speaker, so it always grows the same bubble. A bubble of one
 * entry shows its text as it came, a longer one its entries trimmed with one space between; the texts
 * are joined once, as joining at each entry would copy the whole bubble again for every line it takes.
 */
export function groupTranscript(entries: readonly TranscriptEntry[], audioSource: string): TranscriptBubble[] {
  const groups: { bubble: TranscriptBubble; texts: string[] }[] = [];
  for (const entry of entries) {
    const last = groups[groups.length - 1];
    const closeEnough = audioSource !== "system" || entry.timestamp - (last?.bubble.timestamp ?? 0) <= SYSTEM_AUDIO_GAP_MS;
    if (last && last.bubble.source === entry.source && closeEnough) {
      last.texts.push(entry.text);
      last.bubble.timestamp = entry.timestamp;
    } else {
      groups.push({ bubble: { ...entry }, texts: [entry.text] });
    }
  }
  return groups.map(({ bubble, texts }) =>
    texts.length === 1 ? bubble : { ...bubble, text: texts.map((t) => t.trim()).filter(Boolean).join(" ") });
}

/** The text handed to the note generator: one "SPEAKER: text" line per entry. */
export function transcriptText(entries: readonly TranscriptEntry[]): string {
  return entries.map((e) => `${e.source === "user" ? "USER" : "REMOTE"}: ${e.text}`).join("\n");
}

/** Minutes and seconds, each at least two digits. */
export function formatElapsed(totalSeconds: number): string {
  const s = Math.max(0, Math.floor(totalSeconds));
  return `${String(Math.floor(s / 60)).padStart(2, "0")}:${String(s % 60).padStart(2, "0")}`;
}
