import type { ViewProps } from "./viewProps";
import { ViewPlaceholder } from "./ViewPlaceholder";

export default function NotesRailWindow(_props: ViewProps) {
  return <ViewPlaceholder view="NotesRailWindow" />;
}
