import type { ViewProps } from "./viewProps";
import { ViewPlaceholder } from "./ViewPlaceholder";

export default function PanelWindow(_props: ViewProps) {
  return <ViewPlaceholder view="PanelWindow" />;
}
