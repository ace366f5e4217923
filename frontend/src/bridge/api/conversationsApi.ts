import { invoke } from "../bridge";
import { onEvent } from "../events";

export type ConversationMessage = {
  role: string; content: string; type: string; timestamp: number;
  tokensUsed: number | null; audioUrl: string | null; imageUrl: string | null; model: string | null;
};
export type Conversation = Record<string, unknown> & { id: string };

export const conversationsApi = {
  getConversations: (conversationType?: string) => invoke<Conversation[]>("get_conversations", { conversationType }),
  getConversation: (id: string) => invoke<Conversation>("get_conversation", { id }),
  createConversation: (title: string, conversationType: string, initialMessage?: ConversationMessage) =>
    invoke<Conversation>("create_conversation", { title, conversationType, initialMessage }),
  addMessage: (conversationId: string, message: ConversationMessage) =>
    invoke<unknown>("add_message", { conversationId, message }),
  renameConversation: (id: string, newTitle: string) => invoke<null>("rename_conversation", { id, newTitle }),
  deleteConversation: (id: string) => invoke<null>("delete_conversation", { id }),
  togglePin: (id: string) => invoke<{ pinned: boolean }>("toggle_pin", { id }),
  linkConversationToNote: (conversationId: string, noteId: string) =>
    invoke<null>("link_conversation_to_note", { conversationId, noteId }),
  cleanupOldConversations: (olderThanDays: number) => invoke<number>("cleanup_old_conversations", { olderThanDays }),
  onCreated: (handler: (conversation: Conversation) => void) => onEvent("conversations:created", handler),
  onUpdated: (handler: (updated: { conversationId: string }) => void) => onEvent("conversations:updated", handler),
  onDeleted: (handler: (deleted: { id: string }) => void) => onEvent("conversations:deleted", handler),
  onCleanup: (handler: (cleanup: { count: number }) => void) => onEvent("conversations:cleanup", handler),
};
