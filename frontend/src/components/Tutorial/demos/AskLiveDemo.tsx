import { ArrowUp } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "../../../i18n/useTranslation";
import { useDemoLoop } from "../useDemoLoop";
import { Chip, Cursor, MockWindow } from "./MockWindow";

type Phase = "typing" | "sent" | "answering" | "done";

/** A question typed into a mock Ask window and its answer streaming in as bullets. */
export function AskLiveDemo() {
  const { t } = useTranslation();
  const question = t("tutorial", "ask_demo_question", "Summarize what they just said in 3 points, I wasn't listening");
  const fullAnswer = t("tutorial", "ask_demo_answer",
    "- The launch moves two weeks later to give QA more time\n- The budget stays the same, with one new hire in support\n- They want your feedback on the pricing page by Friday");
  const [phase, setPhase] = useState<Phase>("typing");
  const [input, setInput] = useState("");
  const [sent, setSent] = useState("");
  const [answer, setAnswer] = useState("");

  useDemoLoop(async (clock) => {
    setPhase("typing");
    await clock.wait(500);
    await clock.type(question, 3, setInput);
    await clock.wait(400);
    setPhase("sent");
    setSent(question);
    setInput("");
    await clock.wait(250);
    setPhase("answering");
    await clock.type(fullAnswer, 5, setAnswer);
    setPhase("done");
    await clock.wait(2_900);
    setSent("");
    setAnswer("");
  });

  const lines = answer.split("\n").map((line) => line.replace(/^-\s?/, "")).filter((line) => line.trim() !== "");
  return (
    <MockWindow title={t("windows", "ask_title", "Ask")} className="h-full">
      <div data-testid="demo-ask" data-phase={phase} className="flex flex-1 flex-col gap-3 overflow-hidden p-4 text-sm">
        {sent && <p className="max-w-[85%] self-end rounded-2xl rounded-ee-sm bg-violet-500/80 px-3 py-2">{sent}</p>}
        {lines.length > 0 && (
          <ul className="max-w-[90%] space-y-1 rounded-2xl rounded-es-sm bg-white/10 px-3 py-2">
            {lines.map((line, i) => <li key={i} className="flex gap-2"><span aria-hidden>•</span><span>{line}</span></li>)}
          </ul>
        )}
      </div>
      <div className="flex items-center gap-2 border-t border-white/10 px-4 py-3 text-xs">
        <span className="min-w-0 flex-1 truncate">
          {input ? <span className="text-white">{input}<Cursor /></span> : <span className="text-white/45">{t("input", "chat_placeholder", "Write a message...")}</span>}
        </span>
        <Chip>GPT-5.4 mini</Chip>
        <span className="flex size-7 items-center justify-center rounded-full bg-white text-black"><ArrowUp className="size-4" aria-hidden /></span>
      </div>
    </MockWindow>
  );
}
