import type { ViewProps } from "./viewProps";
import { ViewPlaceholder } from "./ViewPlaceholder";

export default function PermissionsWindowRoute(_props: ViewProps) {
  return <ViewPlaceholder view="PermissionsWindowRoute" />;
}
