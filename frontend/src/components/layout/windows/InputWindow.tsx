import type { ViewProps } from "./viewProps";
import { ViewPlaceholder } from "./ViewPlaceholder";

export default function InputWindow(_props: ViewProps) {
  return <ViewPlaceholder view="InputWindow" />;
}
