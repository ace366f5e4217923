import type { ViewProps } from "./viewProps";
import { ViewPlaceholder } from "./ViewPlaceholder";

export default function ConversationHistoryWindow(_props: ViewProps) {
  return <ViewPlaceholder view="ConversationHistoryWindow" />;
}
