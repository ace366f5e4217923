import type { ViewProps } from "./viewProps";
import { ViewPlaceholder } from "./ViewPlaceholder";

export default function AuthComponent(_props: ViewProps) {
  return <ViewPlaceholder view="AuthComponent" />;
}
