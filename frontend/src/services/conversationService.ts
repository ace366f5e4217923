import { conversationsApi } from "../bridge/api/conversationsApi";
import {
  DEFAULT_TITLE, applyFilters, conversationStats, generateSmartTitle, sortByActivity, toPageConversation, toPageMessage,
  toStoredMessage, type ConversationFilter, type ConversationStats, type NewMessage, type PageConversation, type PageMessage,
} from "../lib/conversations";
import { logger } from "../lib/logger";

/** The page's one door to stored conversations. Reads never fail towards views; writes do. */
export const conversationService = {
  async getConversations(filter?: ConversationFilter): Promise<PageConversation[]> {
    try {
      const raw = await conversationsApi.getConversations(filter?.type);
      const list = (Array.isArray(raw) ? raw : []).map(toPageConversation);
      return sortByActivity(filter ? applyFilters(list, filter) : list);
    } catch (error) {
      logger.error("❌ Failed to load conversations:", { error });
      return [];
    }
  },
  async getConversation(id: string): Promise<PageConversation | null> {
    try {
      return toPageConversation(await conversationsApi.getConversation(id));
    } catch (error) {
      logger.error("❌ Failed to load conversation:", { error });
      return null;
    }
  },
  async createConversation(title: string, type: string, initialMessage?: NewMessage): Promise<PageConversation> {
    const created = await conversationsApi.createConversation(
      title.trim() || DEFAULT_TITLE, type, initialMessage ? toStoredMessage(initialMessage) : undefined);
    return toPageConversation(created);
  },
  async addMessage(conversationId: string, message: NewMessage): Promise<PageMessage> {
    return toPageMessage(await conversationsApi.addMessage(conversationId, toStoredMessage(message)));
  },
  async renameConversation(id: string, title: string): Promise<void> {
    const trimmed = title.trim();
    if (trimmed) await conversationsApi.renameConversation(id, trimmed);
  },
  deleteConversation: (id: string) => conversationsApi.deleteConversation(id),
  togglePin: (id: string) => conversationsApi.togglePin(id),
  linkToNote: (conversationId: string, noteId: string) => conversationsApi.linkConversationToNote(conversationId, noteId),
  cleanup: (days = 90) => conversationsApi.cleanupOldConversations(days),
  generateSmartTitle,
  async getStats(): Promise<ConversationStats> {
    return conversationStats(await this.getConversations());
  },
  applyFilters,
};
