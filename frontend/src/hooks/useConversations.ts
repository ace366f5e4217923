import { useCallback, useEffect, useState } from "react";
import { conversationStats, DEFAULT_TITLE, type ConversationFilter, type NewMessage, type PageConversation } from "../lib/conversations";
import { logger } from "../lib/logger";
import { failureMessage } from "../lib/failure";
import { conversationService } from "../services/conversationService";

const messageOf = (error: unknown, fallback: string) => failureMessage(error) || fallback;

/** A title for a conversation from its first messages; the default one when none can be made. */
export function conversationTitle(messages: readonly { role: string; content: string }[]): string {
  try {
    return conversationService.generateSmartTitle(messages);
  } catch {
    return DEFAULT_TITLE;
  }
}

/** A view's own copy of the conversation list, loaded once at creation. */
export function useConversations() {
  const [conversations, setConversations] = useState<PageConversation[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);

  const failed = useCallback((error_: unknown, fallback: string) => {
    logger.error(`❌ ${fallback}`, { error: error_ });
    setError(messageOf(error_, fallback));
  }, []);

  const loadConversations = useCallback(async (filter?: ConversationFilter) => {
    setError(null);
    setLoading(true);
    try {
      setConversations(await conversationService.getConversations(filter));
    } catch (e) {
      failed(e, "Erreur lors du chargement");
    } finally {
      setLoading(false);
    }
  }, [failed]);

  useEffect(() => {
    let gone = false;
    conversationService.getConversations().then((list) => {
      if (gone) return;
      setConversations(list);
      setLoading(false);
    });
    return () => {
      gone = true;
    };
  }, []);

  const createConversation = useCallback(async (title: string, type: string, initialMessage?: NewMessage) => {
    setError(null);
    try {
      const created = await conversationService.createConversation(title, type, initialMessage);
      setConversations((list) => [created, ...list]);
      return created;
    } catch (e) {
      failed(e, "Erreur lors de la création");
      return null;
    }
  }, [failed]);

  const addMessage = useCallback(async (id: string, message: NewMessage) => {
    setError(null);
    try {
      const stored = await conversationService.addMessage(id, message);
      const now = Date.now();
      setConversations((list) => list.map((c) => c.id !== id ? c : {
        ...c, messages: [...c.messages, stored], updatedAt: now,
        metadata: { ...c.metadata, lastActivity: now, totalTokens: c.metadata.totalTokens + (message.metadata?.tokensUsed ?? 0) },
      }));
      return stored;
    } catch (e) {
      failed(e, "Erreur lors de l'ajout du message");
      return null;
    }
  }, [failed]);

  const renameConversation = useCallback(async (id: string, title: string) => {
    setError(null);
    try {
      await conversationService.renameConversation(id, title);
      setConversations((list) => list.map((c) => (c.id === id ? { ...c, title: title.trim(), updatedAt: Date.now() } : c)));
      return true;
    } catch (e) {
      failed(e, "Erreur lors du renommage");
      return false;
    }
  }, [failed]);

  const deleteConversation = useCallback(async (id: string) => {
    setError(null);
    try {
      await conversationService.deleteConversation(id);
      setConversations((list) => list.filter((c) => c.id !== id));
      return true;
    } catch (e) {
      failed(e, "Erreur lors de la suppression");
      return false;
    }
  }, [failed]);

  const togglePin = useCallback(async (id: string) => {
    setError(null);
    try {
      await conversationService.togglePin(id);
      setConversations((list) => list.map((c) => c.id !== id ? c : {
        ...c, updatedAt: Date.now(), metadata: { ...c.metadata, pinned: !c.metadata.pinned },
      }));
      return true;
    } catch (e) {
      failed(e, "Erreur lors de l'épinglage");
      return false;
    }
  }, [failed]);

  const generateTitle = conversationTitle;

  return {
    conversations, stats: conversationStats(conversations), loading, error, loadConversations, createConversation, addMessage,
    renameConversation, deleteConversation, togglePin, generateTitle,
    findConversation: (id: string) => conversations.find((c) => c.id === id) ?? null,
    findByNoteId: (noteId: string) => conversations.find((c) => c.metadata.noteIds?.includes(noteId)) ?? null,
  };
}
