import { useMemo, useState } from "react";
import type { ChatEntry } from "../model/chatRequest";
import { generateSmartTitle } from "../../../lib/conversations";
import { logger } from "../../../lib/logger";
import { conversationService } from "../../../services/conversationService";
import { storedForm } from "../services/chatStream";

export type ConversationKind = "ask" | "vision";

/** The conversation a question went into (null when it could not be stored): its reply goes there too. */
export type ConversationBinding = Promise<string | null>;

/**
 * The conversation a chat stores its exchanges in. The first user message creates it; the creation is
 * remembered while it runs, so that a second question goes into that same conversation. A reply is
 * stored where its question went, even when another conversation was loaded while it streamed.
 */
export type ChatConversation = {
  id: string | null;
  addUser(entry: ChatEntry, firstOfList: boolean): ConversationBinding;
  addAssistant(into: ConversationBinding, entry: ChatEntry): Promise<void>;
  /** A conversation picked in the history window, or none. */
  adopt(id: string | null): void;
};

function createKeeper(kind: ConversationKind, label: string, publish: (id: string | null) => void) {
  const type = kind === "ask" ? "text" : "vision";
  let current: string | null = null;
  let pending: Promise<string | null> | null = null;
  const set = (id: string | null) => {
    current = id;
    publish(id);
  };
  const add = (id: string, entry: ChatEntry) => conversationService.addMessage(id, storedForm(entry, type));
  const title = (entry: ChatEntry) => generateSmartTitle([{ role: "user", content: entry.content }]);

  return {
    addUser(entry: ChatEntry, firstOfList: boolean): ConversationBinding {
      const known = current ? Promise.resolve(current) : pending;
      if (known) {
        void known.then(async (id) => {
          if (!id) return;
          await add(id, entry);
          if (firstOfList) await conversationService.renameConversation(id, title(entry));
        }).catch((error: unknown) => logger.error("Failed to persist user message", { error }));
        return known;
      }
      const creation = conversationService.createConversation(title(entry), kind, storedForm(entry, type)).then(
        (created) => {
          if (pending === creation) {
            pending = null;
            set(created.id);
          }
          return created.id;
        },
        (error: unknown) => {
          logger.error("Failed to persist user message", { error });
          if (pending === creation) pending = null;
          return null;
        },
      );
      pending = creation;
      return creation;
    },
    async addAssistant(into: ConversationBinding, entry: ChatEntry) {
      const id = await into;
      if (!id) {
        logger.error(`[${label} history] assistant skipped: no conversation id`);
        return;
      }
      await add(id, entry).catch((error: unknown) => logger.error("Failed to persist assistant message", { error }));
    },
    adopt(id: string | null) {
      pending = null;
      set(id);
    },
  };
}

export function useChatConversation(kind: ConversationKind, label: string): ChatConversation {
  const [id, setId] = useState<string | null>(null);
  const [keeper] = useState(() => createKeeper(kind, label, setId));
  return useMemo(() => ({ id, ...keeper }), [id, keeper]);
}
