import type { ViewProps } from "./viewProps";
import { ViewPlaceholder } from "./ViewPlaceholder";

export default function ListenRailWindow(_props: ViewProps) {
  return <ViewPlaceholder view="ListenRailWindow" />;
}
