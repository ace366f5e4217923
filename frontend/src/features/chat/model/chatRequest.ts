/** A message of a chat request, as the native chat streams take it. */
export type ChatMessage = { role: "system" | "user" | "assistant"; content: string };

/** A chat message as the page shows it; `failed` marks an error text shown in the reply's place. */
export type ChatEntry = {
  id: string;
  content: string;
  from: "user" | "assistant";
  timestamp: Date;
  metadata?: { tokensUsed?: number; model?: string };
  failed?: boolean;
};

export const VISION_ANALYSIS_INITIAL = "vision-analysis-initial";
export const VISION_ANALYSIS_INLINE = "vision-analysis-inline";

const SYSTEM_LIMIT = 4000;
const ANALYSIS_LIMIT = 3000;
const FOLLOW_UP_TURNS = 6;
const FOLLOW_UP_TURN_LIMIT = 1000;

const random36 = (length: number) => Math.random().toString(36).slice(2, 2 + length).padEnd(length, "0");
export const userEntryId = (now = Date.now()) => `user-${now}-${random36(7)}`;
export const assistantEntryId = (now = Date.now()) => `assistant-${now}-${random36(9)}`;

export type ListenContext = { description?: unknown; mode?: unknown; screenContext?: unknown } | null;

const filled = (v: unknown): v is string => typeof v === "string" && v.trim() !== "";

/** The system message made of the Listen context and recent transcript, or null when both are empty. */
export function listenSystemMessage(context: ListenContext, transcript: readonly string[] | null): string | null {
  const lines: string[] = [];
  if (filled(context?.description)) lines.push(`Meeting/context description: ${context.description}`);
  if (filled(context?.mode)) lines.push(`Listen mode: ${context.mode}`);
  if (filled(context?.screenContext)) lines.push(`What's currently visible on the user's screen: ${context.screenContext}`);
  const said = (transcript ?? []).filter((l) => typeof l === "string");
  if (said.length > 0) lines.push(`Recent live transcript:\n${said.join("\n")}`);
  return lines.length > 0 ? lines.join("\n").slice(0, SYSTEM_LIMIT) : null;
}

// Error texts shown in a reply's place are the page's own words, never the model's: they stay out of requests.
const spoken = (entries: readonly ChatEntry[]) => entries.filter((e) => !e.failed);

/** Ask's request: the optional system message, then every exchanged message. */
export function askRequest(entries: readonly ChatEntry[], system: string | null): ChatMessage[] {
  const turns = spoken(entries).map((e): ChatMessage => ({ role: e.from, content: e.content }));
  return system ? [{ role: "system", content: system }, ...turns] : turns;
}

/** A Vision follow-up's request: the analysis first (cut), then the last turns of the history (each cut). */
export function visionFollowUpRequest(analysis: string, history: readonly ChatEntry[]): ChatMessage[] {
  const lead = analysis.trim().slice(0, ANALYSIS_LIMIT);
  const turns = spoken(history)
    .filter((e) => e.id !== VISION_ANALYSIS_INITIAL && e.id !== VISION_ANALYSIS_INLINE)
    .slice(-FOLLOW_UP_TURNS)
    .map((e): ChatMessage => ({ role: e.from, content: e.content.slice(0, FOLLOW_UP_TURN_LIMIT) }));
  return lead ? [{ role: "assistant", content: lead }, ...turns] : turns;
}
