import type { AskChat } from "../../../features/chat/hooks/useAskChat";
import type { VisionAnalysis } from "../../../features/chat/hooks/useVisionAnalysis";

/** What RootSwitch hands a view; each view takes the fields its window needs. */
export type ViewProps = {
  onClose?: () => void;
  isDragging?: boolean;
  noteId?: string;
  /** Ask's chat state, held by the page's root. */
  ask?: AskChat;
  /** Vision's screen analysis, held by the page's root. */
  vision?: VisionAnalysis;
};
