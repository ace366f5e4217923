import type { ViewProps } from "./viewProps";
import { ViewPlaceholder } from "./ViewPlaceholder";

export default function DetachedNoteWindow(_props: ViewProps) {
  return <ViewPlaceholder view="DetachedNoteWindow" />;
}
