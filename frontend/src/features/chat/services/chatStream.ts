import { authApi } from "../../../bridge/api/authApi";
import { chatApi, type ChatMessage } from "../../../bridge/api/chatApi";
import type { ResolvedModel } from "../model/chatModels";
import type { ChatEntry } from "../model/chatRequest";
import type { PageConversation } from "../../../lib/conversations";

/** The session token every request carries; a missing one is the failure "Not authenticated". */
export async function sessionToken(): Promise<string> {
  const auth = await authApi.getAuthState();
  if (!auth?.token) throw new Error("Not authenticated");
  return auth.token;
}

/** Starts a chat stream on the provider of `resolved`; its pieces arrive as "text-chat-chunk" events. */
export function startChatStream(messages: ChatMessage[], token: string, resolved: ResolvedModel, feature?: string) {
  return resolved.provider === "anthropic"
    ? chatApi.streamClaudeChat(messages, token, resolved.model, feature)
    : chatApi.streamChat(messages, token, resolved.model, feature);
}

/** A stored conversation's messages as the chat shows them. */
export const entriesOf = (c: PageConversation): ChatEntry[] =>
  c.messages.map((m, i) => ({
    id: m.id || `${m.role}-${m.timestamp}-${i}`,
    content: m.content,
    from: m.role,
    timestamp: new Date(m.timestamp),
    ...(m.metadata?.tokensUsed !== undefined ? { metadata: { tokensUsed: m.metadata.tokensUsed } } : {}),
  }));

/** The stored form of a page message. */
export const storedForm = (e: ChatEntry, type: "text" | "vision") => ({
  role: e.from,
  content: e.content,
  timestamp: e.timestamp.getTime(),
  type,
  ...(e.metadata?.tokensUsed !== undefined ? { metadata: { tokensUsed: e.metadata.tokensUsed } } : {}),
});
