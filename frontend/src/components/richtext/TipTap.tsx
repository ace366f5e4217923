import { EditorContent, useEditor } from "@tiptap/react";
import { useEffect, useRef } from "react";
import { cleanNoteHtml } from "../../lib/notes/noteHtml";
import { cn } from "../ui/cn";
import { noteExtensions } from "./extensions";
import { Menu } from "./Menu";

type Props = { value: string; onChange?: (html: string) => void; editable?: boolean; className?: string; placeholder?: string };

/**
 * The note editor: the toolbar above a scrolling editing area. Every edit reports the editor's HTML; a
 * value from outside replaces the content only when it differs from what the editor last reported, so the
 * cursor stays put while typing.
 */
export default function TipTap({ value, onChange, editable = true, className }: Props) {
  const reported = useRef(value);
  const latestChange = useRef(onChange);
  useEffect(() => {
    latestChange.current = onChange;
  });
  const editor = useEditor({
    extensions: noteExtensions({ editable }),
    content: cleanNoteHtml(value),
    editable,
    injectCSS: false,
    shouldRerenderOnTransaction: false,
    editorProps: { attributes: { class: "note-content min-h-full px-4 py-3 outline-none", "data-testid": "note-editor" } },
    onUpdate: ({ editor: e }) => {
      reported.current = e.getHTML();
      latestChange.current?.(reported.current);
    },
  });

  useEffect(() => {
    if (!editor || value === reported.current || value === editor.getHTML()) return;
    reported.current = value;
    editor.commands.setContent(cleanNoteHtml(value), { emitUpdate: false });
  }, [editor, value]);

  return (
    <div className={cn("flex min-h-0 flex-1 flex-col", className)}>
      {editable && editor && <Menu editor={editor} />}
      <div className="min-h-0 flex-1 overflow-y-auto">
        <EditorContent editor={editor} className="h-full" />
      </div>
    </div>
  );
}
