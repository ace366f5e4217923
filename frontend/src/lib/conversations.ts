/** Page form of stored conversations and the pure rules over them (titles, filters, statistics). */

export type ConversationType = "ask" | "listen" | "vision" | "context";
export type MessageMetadata = { tokensUsed?: number; audioUrl?: string; imageUrl?: string; model?: string };
export type PageMessage = {
  id: string; role: "user" | "assistant"; content: string; timestamp: number; type: string; metadata?: MessageMetadata;
};
export type PageConversation = {
  id: string; title: string; createdAt: number; updatedAt: number; type: string; messages: PageMessage[];
  metadata: { totalTokens: number; noteIds?: string[]; tags?: string[]; pinned: boolean; lastActivity?: number };
};
export type NewMessage = Omit<PageMessage, "id"> & { id?: string };
export type StoredMessage = {
  role: string; content: string; type: string; timestamp: number;
  tokensUsed: number | null; audioUrl: string | null; imageUrl: string | null; model: string | null;
};
export type ConversationFilter = { type?: string; dateFrom?: number; dateTo?: number; tags?: string[]; searchText?: string };
export type ConversationStats = { total: number; byType: Record<ConversationType, number>; totalTokens: number; lastWeek: number };

export const DEFAULT_TITLE = "Nouvelle conversation";
const METADATA_FIELDS = ["tokensUsed", "audioUrl", "imageUrl", "model"] as const;

const asRecord = (v: unknown): Record<string, unknown> => (v && typeof v === "object" ? (v as Record<string, unknown>) : {});

function jsonList(value: unknown): string[] | undefined {
  if (typeof value !== "string") return Array.isArray(value) ? value.map(String) : undefined;
  try {
    const parsed: unknown = JSON.parse(value);
    return Array.isArray(parsed) ? parsed.map(String) : undefined;
  } catch {
    return undefined;
  }
}

export function toPageMessage(raw: unknown): PageMessage {
  const r = asRecord(raw);
  const metadata: MessageMetadata = {};
  for (const field of METADATA_FIELDS) if (r[field] !== null && r[field] !== undefined) Object.assign(metadata, { [field]: r[field] });
  return {
    id: String(r.id ?? ""),
    role: r.role === "assistant" ? "assistant" : "user",
    content: String(r.content ?? ""),
    timestamp: Number(r.timestamp ?? 0),
    type: String(r.type ?? "text"),
    ...(Object.keys(metadata).length > 0 ? { metadata } : {}),
  };
}

export function toPageConversation(raw: unknown): PageConversation {
  const r = asRecord(raw);
  const noteIds = jsonList(r.noteIds);
  const tags = jsonList(r.tags);
  return {
    id: String(r.id ?? ""),
    title: String(r.title ?? ""),
    createdAt: Number(r.createdAt ?? 0),
    updatedAt: Number(r.updatedAt ?? 0),
    type: String(r.type ?? r.conversationType ?? "ask"),
    messages: Array.isArray(r.messages) ? r.messages.map(toPageMessage) : [],
    metadata: {
      totalTokens: Number(r.totalTokens ?? 0),
      ...(noteIds ? { noteIds } : {}),
      ...(tags ? { tags } : {}),
      pinned: r.pinned === true,
    },
  };
}

export function toStoredMessage(message: NewMessage): StoredMessage {
  const m = message.metadata ?? {};
  return {
    role: message.role, content: message.content, type: message.type, timestamp: message.timestamp,
    tokensUsed: m.tokensUsed ?? null, audioUrl: m.audioUrl ?? null, imageUrl: m.imageUrl ?? null, model: m.model ?? null,
  };
}

const TITLE_WORDS = 6;
const TITLE_MAX = 50;

/** Up to six words of the first user message, without punctuation (Latin accents kept). */
export function generateSmartTitle(messages: readonly { role: string; content: string }[]): string {
  const first = messages.find((m) => m.role === "user");
  if (!first) return DEFAULT_TITLE;
  const words = first.content.trim().split(/\s+/).slice(0, TITLE_WORDS).join(" ");
  const cleaned = words.replace(/[^\w\s\-\u00C0-\u017F]/g, "").trim();
  if (!cleaned) return "Conversation";
  return cleaned.length > TITLE_MAX ? `${cleaned.slice(0, TITLE_MAX - 3)}...` : cleaned;
}

export function matchesSearch(c: PageConversation, text: string): boolean {
  const needle = text.toLowerCase();
  return c.title.toLowerCase().includes(needle) || c.messages.some((m) => m.content.toLowerCase().includes(needle));
}

export function applyFilters(list: readonly PageConversation[], filter: ConversationFilter): PageConversation[] {
  return list.filter((c) => {
    if (filter.type && c.type !== filter.type) return false;
    if (filter.dateFrom !== undefined && c.createdAt < filter.dateFrom) return false;
    if (filter.dateTo !== undefined && c.createdAt > filter.dateTo) return false;
    if (filter.tags && filter.tags.length > 0 && !filter.tags.some((t) => c.metadata.tags?.includes(t))) return false;
    if (filter.searchText && !matchesSearch(c, filter.searchText)) return false;
    return true;
  });
}

export const activityOf = (c: PageConversation) => c.metadata.lastActivity ?? c.updatedAt;

export function sortByActivity(list: readonly PageConversation[]): PageConversation[] {
  return [...list].sort((a, b) => activityOf(b) - activityOf(a));
}

const WEEK_MS = 7 * 24 * 3600 * 1000;

export function conversationStats(list: readonly PageConversation[], now = Date.now()): ConversationStats {
  const byType: Record<ConversationType, number> = { ask: 0, listen: 0, context: 0, vision: 0 };
  for (const c of list) if (c.type in byType) byType[c.type as ConversationType]++;
  return {
    total: list.length,
    byType,
    totalTokens: list.reduce((sum, c) => sum + (c.metadata.totalTokens || 0), 0),
    lastWeek: list.filter((c) => now - c.createdAt <= WEEK_MS).length,
  };
}

/** The history list's view of the loaded list: type chip, then search, split into pinned and the rest. */
export function historySections(list: readonly PageConversation[], typeChip: string, search: string) {
  const text = search.trim();
  const shown = list.filter((c) => (typeChip === "all" || c.type === typeChip) && (!text || matchesSearch(c, text)));
  return { pinned: shown.filter((c) => c.metadata.pinned), others: shown.filter((c) => !c.metadata.pinned) };
}
