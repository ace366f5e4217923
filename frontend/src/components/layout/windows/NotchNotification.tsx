import type { ViewProps } from "./viewProps";
import { ViewPlaceholder } from "./ViewPlaceholder";

export default function NotchNotification(_props: ViewProps) {
  return <ViewPlaceholder view="NotchNotification" />;
}
