import type { ViewProps } from "./viewProps";
import { ViewPlaceholder } from "./ViewPlaceholder";

export default function HUB(_props: ViewProps) {
  return <ViewPlaceholder view="HUB" />;
}
