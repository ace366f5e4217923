import Highlight from "@tiptap/extension-highlight";
import Image from "@tiptap/extension-image";
import { TaskItem, TaskList } from "@tiptap/extension-list";
import Subscript from "@tiptap/extension-subscript";
import Superscript from "@tiptap/extension-superscript";
import { Table, TableCell, TableHeader, TableRow } from "@tiptap/extension-table";
import TextAlign from "@tiptap/extension-text-align";
import { Color, TextStyle } from "@tiptap/extension-text-style";
import StarterKit from "@tiptap/starter-kit";

/**
 * The note editor's extensions, shared by the editor and the read-only views. The starter kit already
 * carries the lists, blockquote, underline, link and rule, so they are configured there, not added twice.
 */
export function noteExtensions({ editable }: { editable: boolean }) {
  return [
    StarterKit.configure({
      heading: { levels: [1, 2, 3, 4, 5, 6] },
      link: {
        openOnClick: true,
        protocols: ["http", "https", "mailto"],
        HTMLAttributes: { rel: "noopener noreferrer", target: "_blank", class: "underline text-blue-400" },
      },
    }),
    Color,
    Highlight.configure({ multicolor: true }),
    TaskList,
    TaskItem.configure({ nested: true }),
    TextAlign.configure({ types: ["heading", "paragraph"] }),
    Subscript,
    Superscript,
    TextStyle,
    Image.configure({
      inline: false,
      allowBase64: true,
      resize: editable ? { enabled: true, directions: ["top", "bottom", "left", "right"], minWidth: 50, minHeight: 50, alwaysPreserveAspectRatio: true } : false,
    }),
    Table.configure({ resizable: editable }),
    TableRow,
    TableHeader,
    TableCell,
  ];
}
