import type { ViewProps } from "./viewProps";
import { ViewPlaceholder } from "./ViewPlaceholder";

export default function NotesWindow(_props: ViewProps) {
  return <ViewPlaceholder view="NotesWindow" />;
}
