import { useCallback, useRef } from "react";
import type { LiveSession } from "../bridge/api/realtimeApi";
import type { NewMessage } from "../lib/conversations";
import { logger } from "../lib/logger";
import { conversationService } from "../services/conversationService";
import { conversationTitle } from "./useConversations";

// A message that fails to store is logged; the other message of its pair is still stored.
const add = (conversationId: string, message: NewMessage) =>
  conversationService.addMessage(conversationId, message).catch((error: unknown) => logger.error("❌ Failed to store a Listen message:", { error }));

/**
 * The "listen" conversation of the running session: its first answer creates it, later ones join it.
 * Only its id is kept: no view of Listen shows stored conversations, so none is loaded or mirrored here.
 */
export function useSessionConversation() {
  // The creation in flight or done for this session: later answers wait on it instead of creating another.
  const conversation = useRef<Promise<string | null> | null>(null);

  const storePair = useCallback(async (question: string, answer: string) => {
    const now = Date.now();
    const user: NewMessage = { role: "user", content: question, timestamp: now, type: "audio" };
    const assistant: NewMessage = { role: "assistant", content: answer, timestamp: now + 1, type: "audio" };
    try {
      const existing = conversation.current ? await conversation.current : null;
      if (existing) {
        await add(existing, user);
        await add(existing, assistant);
        return;
      }
      const creation = conversationService.createConversation(conversationTitle([user]), "listen", user).then((c) => c.id || null, (error: unknown) => {
        logger.error("❌ Failed to create the Listen conversation:", { error });
        return null;
      });
      conversation.current = creation;
      const id = await creation;
      if (!id) {
        // A failed creation is not reused: the next answer tries again.
        if (conversation.current === creation) conversation.current = null;
        throw new Error("conversation not created");
      }
      await add(id, assistant);
    } catch (error) {
      logger.error("Failed to persist Listen Q&A pair:", { error });
    }
  }, []);

  const startNew = useCallback(() => {
    conversation.current = null;
  }, []);

  /**
   * A page loaded mid-session goes on with the session's stored conversation (the listen conversation created
   * since the session started), and stores the answers given while no page could.
   */
  const resume = useCallback(async (session: LiveSession) => {
    if (session.answers.length === 0) return;
    const found = (async () => {
      const created = (await conversationService.getConversations({ type: "listen" })).filter((c) => c.createdAt >= session.startedAt);
      const newest = created.sort((a, b) => b.createdAt - a.createdAt)[0];
      return newest ? await conversationService.getConversation(newest.id) : null;
    })();
    conversation.current = found.then((c) => c?.id || null);
    const stored = (await found)?.messages.filter((m) => m.role === "assistant").length ?? 0;
    for (const pair of session.answers.slice(stored)) await storePair(pair.question, pair.answer);
  }, [storePair]);

  return { storePair, startNew, resume };
}
