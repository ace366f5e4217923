export type VisionSegment = { type: "text" | "code" | "code-streaming"; content: string };

const OPEN = ">>>CODE";

/** Splits a Vision answer into text and code blocks; an unterminated last block is still streaming. */
export function segmentVisionAnswer(answer: string): VisionSegment[] {
  const segments: VisionSegment[] = [];
  const text = (content: string) => content && segments.push({ type: "text", content });
  const block = /(>>>CODE)[ \t\r\n]*([\s\S]*?)[ \t\r\n]*<<<CODE/g;
  let rest = 0;
  for (let m = block.exec(answer); m; m = block.exec(answer)) {
    text(answer.slice(rest, m.index));
    segments.push({ type: "code", content: m[2]!.trim() });
    rest = m.index + m[0].length;
  }
  const tail = answer.slice(rest);
  const open = tail.lastIndexOf(OPEN);
  if (open >= 0) {
    text(tail.slice(0, open));
    const streaming = tail.slice(open + OPEN.length).replace(/^[ \t\r\n]+/, "");
    if (streaming) segments.push({ type: "code-streaming", content: streaming });
  } else {
    text(tail);
  }
  return segments.length ? segments : [{ type: "text", content: "" }];
}
