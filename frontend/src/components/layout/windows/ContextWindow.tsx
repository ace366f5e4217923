import type { ViewProps } from "./viewProps";
import { ViewPlaceholder } from "./ViewPlaceholder";

export default function ContextWindow(_props: ViewProps) {
  return <ViewPlaceholder view="ContextWindow" />;
}
