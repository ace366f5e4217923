import type { ViewProps } from "./viewProps";
import { ViewPlaceholder } from "./ViewPlaceholder";

export default function ListenWindow(_props: ViewProps) {
  return <ViewPlaceholder view="ListenWindow" />;
}
