import type { ViewProps } from "./viewProps";
import { ViewPlaceholder } from "./ViewPlaceholder";

export default function ListenTranscriptWindow(_props: ViewProps) {
  return <ViewPlaceholder view="ListenTranscriptWindow" />;
}
