import { invoke, listen } from "../bridge";

export type ConversationMessage = {
  role: string; content: string; type: string; timestamp: number;
  tokensUsed: number | null; audioUrl: string | null; imageUrl: string | null; model: string | null;
};
export type Conversation = Record<string, unknown> & { id: string };

const on = <T>(name: string) => (handler: (payload: T) => void) => listen<T>(name, (e) => handler(e.payload));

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
  onCreated: on<Conversation>("conversations:created"),
  onUpdated: on<Conversation>("conversations:updated"),
  onDeleted: on<{ id: string }>("conversations:deleted"),
  onCleanup: on<unknown>("conversations:cleanup"),
};
