import { EditorContent, useEditor } from "@tiptap/react";
import { useEffect, useRef } from "react";
import { useTranslation } from "../../i18n/useTranslation";
import { embedRemoteImage, sortIncomingImages, type ImageRefusal } from "../../features/notes/model/incomingImages";
import { cleanNoteHtml } from "../../features/notes/model/noteHtml";
import { useToast } from "../ui/toast/toastContext";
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
  const { t } = useTranslation();
  const toast = useToast();
  const refuse = (why: ImageRefusal) => toast.error(why === "too_large" ? t("notes", "image_too_large", "This image is too large to keep (8 MB at most).")
    : why === "unsupported" ? t("notes", "image_unsupported", "Only PNG, JPEG, GIF and WebP images can be kept.")
      : t("notes", "image_unreachable", "This image could not be downloaded, so it was not added."));
  const latestRefuse = useRef(refuse);
  useEffect(() => {
    latestRefuse.current = refuse;
  });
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
    editorProps: {
      attributes: { class: "note-content min-h-full px-4 py-3 outline-none", "data-testid": "note-editor" },
      // Pasted and dropped content keeps only the images the note will store; web images are embedded.
      transformPastedHTML: (html) => {
        const sorted = sortIncomingImages(html);
        sorted.refused.forEach((why) => latestRefuse.current(why));
        for (const url of sorted.remote) {
          embedRemoteImage(url).then((src) => editorRef.current?.chain().focus().setImage({ src }).run(),
            (why: ImageRefusal) => latestRefuse.current(why));
        }
        return sorted.html;
      },
    },
    onUpdate: ({ editor: e }) => {
      reported.current = e.getHTML();
      latestChange.current?.(reported.current);
    },
  });

  const editorRef = useRef(editor);
  useEffect(() => {
    editorRef.current = editor;
  }, [editor]);

  useEffect(() => {
    if (!editor || value === reported.current || value === editor.getHTML()) return;
    reported.current = value;
    editor.commands.setContent(cleanNoteHtml(value), { emitUpdate: false });
  }, [editor, value]);

  return (
    <div className={cn("flex min-h-0 flex-1 flex-col", className)}>
      {editable && editor && <Menu editor={editor} onImageRefused={refuse} />}
      <div className="min-h-0 flex-1 overflow-y-auto">
        <EditorContent editor={editor} className="h-full" />
      </div>
    </div>
  );
}
