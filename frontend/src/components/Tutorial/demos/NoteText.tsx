import { chipParts } from "../../../lib/tutorial/demoText";

/** A line of a demo note with its terms as green chips; the terms match the English texts only. */
export function NoteText({ text, terms }: { text: string; terms: readonly string[] }) {
  return (
    <>
      {chipParts(text, terms).map((part, i) =>
        part.chip ? <span key={i} className="rounded-md bg-emerald-500/20 px-1 text-emerald-200">{part.text}</span> : <span key={i}>{part.text}</span>)}
    </>
  );
}
