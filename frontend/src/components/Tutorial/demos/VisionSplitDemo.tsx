import { useState } from "react";
import { useTranslation } from "../../../i18n/useTranslation";
import { codeTokens, visionBlocks, type CodeToken } from "../../../lib/tutorial/demoText";
import { useDemoLoop } from "../useDemoLoop";
import { Chip, LogoSpinner, MockWindow } from "./MockWindow";

type Phase = "analyzing" | "answering" | "done" | "cleared";

const comment = (text: string) => `// ${text}`;

const ANSWER = [
  "Clean the string, then compare it with its reverse:",
  "function isPalindrome(str) {",
  '  const clean = str.toLowerCase().replace(/[^a-z0-9]/g, "");',
  '  return clean === clean.split("").reverse().join("");',
  "}",
  "It runs in O(n) time and ignores case, spaces and punctuation.",
].join("\n");

const TOKEN_COLOURS: Record<CodeToken["kind"], string> = { keyword: "#ff79c6", string: "#f1fa8c", call: "#50fa7b", plain: "#f8f8f2" };

/** A coding question on a mock screen, read and answered by a mock Vision window. */
export function VisionSplitDemo() {
  const { t } = useTranslation();
  const full = t("tutorial", "vision_demo_answer", ANSWER);
  const [phase, setPhase] = useState<Phase>("analyzing");
  const [answer, setAnswer] = useState("");

  useDemoLoop(async (clock) => {
    setPhase("analyzing");
    await clock.wait(1_800);
    setPhase("answering");
    await clock.type(full, 5, setAnswer);
    setPhase("done");
    await clock.wait(2_200);
    setPhase("cleared");
    setAnswer("");
    await clock.wait(400);
  });

  return (
    <div data-testid="demo-vision" data-phase={phase} className="grid h-full grid-cols-2 gap-6">
      <div className="relative overflow-hidden rounded-2xl border border-black/10 bg-[#fafaf7] p-6"
        style={{ backgroundImage: "linear-gradient(rgba(0,0,0,.06) 1px, transparent 1px), linear-gradient(90deg, rgba(0,0,0,.06) 1px, transparent 1px)", backgroundSize: "26px 26px" }}>
        <div className="overflow-hidden rounded-xl border border-black/10 bg-white font-mono text-[13px] text-zinc-800 shadow">
          <div className="flex items-center gap-1.5 border-b border-black/10 bg-zinc-100 px-3 py-2 text-xs text-zinc-600">
            <span className="size-2.5 rounded-full bg-rose-400" /><span className="size-2.5 rounded-full bg-amber-400" /><span className="size-2.5 rounded-full bg-emerald-400" />
            <span className="ms-2">interview.js</span>
          </div>
          <div className="space-y-1 p-4" dir="ltr">
            <p className="text-zinc-400">{comment(t("tutorial", "vision_demo_prompt_comment", "Coding question"))}</p>
            <p className="font-sans font-medium text-zinc-800">{t("tutorial", "vision_demo_prompt", "Write a function that checks if a string is a palindrome.")}</p>
            <p><span className="text-fuchsia-600">function</span> <span className="text-emerald-700">isPalindrome</span>(str) {"{"}</p>
            <p className="ps-6 text-zinc-400">{comment(t("tutorial", "vision_demo_code_comment", "your code here"))}</p>
            <p>{"}"}</p>
          </div>
        </div>
        {phase === "analyzing" && (
          <div aria-hidden className="absolute inset-0" style={{ animation: "tutorial-sweep 1.8s linear 1 both" }}>
            <div className="h-40 w-full" style={{ background: "linear-gradient(transparent, rgba(88, 46, 196, 0.55), transparent)" }} />
          </div>
        )}
      </div>
      <MockWindow
        title={
          <>
            <span>{t("windows", "vision_title", "Vision")}</span>
            <span className="flex rounded-full bg-white/10 p-0.5 text-[11px] font-medium">
              <span className="rounded-full px-2 py-0.5 text-white/60">{t("context", "vision_mode_auto", "Auto")}</span>
              <span className="rounded-full bg-white px-2 py-0.5 text-black">{t("context", "vision_mode_on_question", "On question")}</span>
            </span>
          </>
        }
      >
        <div className="flex flex-1 flex-col gap-3 overflow-hidden p-4 text-sm">
          {phase === "analyzing" ? (
            <p className="flex items-center gap-2 text-white/75"><LogoSpinner /> {t("context", "analyzing", "Analyzing...")}</p>
          ) : (
            visionBlocks(answer).map((block, i) =>
              block.kind === "paragraph" ? (
                <p key={i} className="leading-relaxed text-white/90">{block.text}</p>
              ) : (
                <pre key={i} dir="ltr" className="overflow-hidden rounded-lg bg-[#282a36] p-3 font-mono text-xs text-[#f8f8f2]">
                  {block.lines.map((line, j) => (
                    <div key={j}>{codeTokens(line).map((tok, k) => <span key={k} style={{ color: TOKEN_COLOURS[tok.kind] }}>{tok.text}</span>)}</div>
                  ))}
                </pre>
              ))
          )}
        </div>
        <div className="flex items-center gap-2 border-t border-white/10 px-4 py-3 text-xs">
          <span className="flex-1 truncate text-white/45">{t("context", "ask_placeholder", "Ask anything...")}</span>
          <Chip>{t("context", "vision_mode_on_question", "On question")}</Chip>
          <Chip>GPT-5.4 mini</Chip>
        </div>
      </MockWindow>
    </div>
  );
}
