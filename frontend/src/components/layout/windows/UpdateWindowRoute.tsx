import type { ViewProps } from "./viewProps";
import { ViewPlaceholder } from "./ViewPlaceholder";

export default function UpdateWindowRoute(_props: ViewProps) {
  return <ViewPlaceholder view="UpdateWindowRoute" />;
}
