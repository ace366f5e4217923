import { useCallback, useRef } from "react";
import type { NewMessage } from "../lib/conversations";
import { logger } from "../lib/logger";
import { useConversations } from "./useConversations";

/** The "listen" conversation of the running session: its first answer creates it, later ones join it. */
export function useSessionConversation() {
  const { createConversation, addMessage, generateTitle } = useConversations();
  // The creation in flight or done for this session: later answers wait on it instead of creating another.
  const conversation = useRef<Promise<string | null> | null>(null);

  const storePair = useCallback(async (question: string, answer: string) => {
    const now = Date.now();
    const user: NewMessage = { role: "user", content: question, timestamp: now, type: "audio" };
    const assistant: NewMessage = { role: "assistant", content: answer, timestamp: now + 1, type: "audio" };
    try {
      const existing = conversation.current ? await conversation.current : null;
      if (existing) {
        await addMessage(existing, user);
        await addMessage(existing, assistant);
        return;
      }
      const creation = createConversation(generateTitle([user]), "listen", user).then((c) => c?.id ?? null);
      conversation.current = creation;
      const id = await creation;
      if (!id) {
        // A failed creation is not reused: the next answer tries again.
        if (conversation.current === creation) conversation.current = null;
        throw new Error("conversation not created");
      }
      await addMessage(id, assistant);
    } catch (error) {
      logger.error("Failed to persist Listen Q&A pair:", { error });
    }
  }, [addMessage, createConversation, generateTitle]);

  const startNew = useCallback(() => {
    conversation.current = null;
  }, []);

  return { storePair, startNew };
}
