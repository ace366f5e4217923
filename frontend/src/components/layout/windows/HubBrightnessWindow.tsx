import type { ViewProps } from "./viewProps";
import { ViewPlaceholder } from "./ViewPlaceholder";

export default function HubBrightnessWindow(_props: ViewProps) {
  return <ViewPlaceholder view="HubBrightnessWindow" />;
}
