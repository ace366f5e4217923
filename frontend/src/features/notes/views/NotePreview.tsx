import { useMemo } from "react";
import { cleanNoteHtml } from "../model/noteHtml";

/**
 * A card's read-only view of a note. Cards show only the start of a note, so cleaned static HTML stands in
 * for a read-only editor: a page of ten cards then costs no editor instances at all.
 */
export function NotePreview({ html }: { html: string }) {
  const clean = useMemo(() => cleanNoteHtml(html), [html]);
  return <div data-testid="note-preview" className="note-content note-preview pointer-events-none text-xs" dangerouslySetInnerHTML={{ __html: clean }} />;
}
