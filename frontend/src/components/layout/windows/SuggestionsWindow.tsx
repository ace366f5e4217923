import type { ViewProps } from "./viewProps";
import { ViewPlaceholder } from "./ViewPlaceholder";

export default function SuggestionsWindow(_props: ViewProps) {
  return <ViewPlaceholder view="SuggestionsWindow" />;
}
