import type { ViewProps } from "./viewProps";
import { ViewPlaceholder } from "./ViewPlaceholder";

export default function HelpWindow(_props: ViewProps) {
  return <ViewPlaceholder view="HelpWindow" />;
}
