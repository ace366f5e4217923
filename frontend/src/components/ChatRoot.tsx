import { useAskChat } from "../features/chat/hooks/useAskChat";
import { useVisionAnalysis } from "../features/chat/hooks/useVisionAnalysis";
import type { Route } from "../lib/routes";
import { RootSwitch } from "./RootSwitch";

type Props = { route: Route; isDragging: boolean };

// The chats' state lives at the root of their own window only, so that the views stay thin and no other
// window carries it.
function AskRoot({ route, isDragging }: Props) {
  const ask = useAskChat();
  return <RootSwitch route={route} isDragging={isDragging} chats={{ ask }} />;
}

function VisionRoot({ route, isDragging }: Props) {
  const vision = useVisionAnalysis();
  return <RootSwitch route={route} isDragging={isDragging} chats={{ vision }} />;
}

/** The root of the Ask ("input") and Vision ("context") windows. */
export default function ChatRoot({ route, isDragging }: Props) {
  return route.name === "input" ? <AskRoot route={route} isDragging={isDragging} /> : <VisionRoot route={route} isDragging={isDragging} />;
}
