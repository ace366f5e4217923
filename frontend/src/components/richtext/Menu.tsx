import { useEditorState, type Editor } from "@tiptap/react";
import {
  AlignCenter, AlignJustify, AlignLeft, AlignRight, Bold, Code, Highlighter, ImagePlus, Italic, Palette, Quote, Redo2,
  Strikethrough, Underline, Undo2, type LucideIcon,
} from "lucide-react";
import { useEffect, useRef, useState, type ReactNode } from "react";
import type { ImageRefusal } from "../../features/notes/model/incomingImages";
import { imageProblem } from "../../features/notes/model/noteHtml";
import { cn } from "../ui/cn";

const TEXT_COLORS = ["#ef4444", "#f97316", "#eab308", "#22c55e", "#3b82f6", "#a855f7", "#ec4899", "#e5e7eb"];
const HIGHLIGHTS = ["#fde047", "#86efac", "#7dd3fc", "#f9a8d4", "#c4b5fd", "#fdba74"];
const ALIGNMENTS = [["left", "Align left", AlignLeft], ["center", "Align center", AlignCenter],
  ["right", "Align right", AlignRight], ["justify", "Justify", AlignJustify]] as const;

function ToolButton({ label, icon: Icon, active, disabled, onClick }: { label: string; icon: LucideIcon; active?: boolean; disabled?: boolean; onClick: () => void }) {
  return (
    <button type="button" title={label} aria-label={label} aria-pressed={active} disabled={disabled} onClick={onClick}
      className={cn("rounded p-1.5 text-[var(--theme-text)] hover:bg-[var(--theme-bg-hover)] disabled:opacity-40", active && "bg-[var(--button-pill-active-bg)] text-[var(--button-pill-active-fg)]")}>
      <Icon className="h-4 w-4" aria-hidden />
    </button>
  );
}

const Divider = () => <span className="mx-1 h-5 w-px bg-[var(--theme-border)]" aria-hidden />;

function Swatches({ colors, active, onPick, resetLabel, onReset }: { colors: string[]; active: string | null; onPick: (c: string) => void; resetLabel: string; onReset: () => void }) {
  return (
    <div className="absolute left-0 top-full z-30 mt-2 flex items-center gap-1 rounded-lg border border-[var(--theme-border)] bg-[var(--theme-card-solid,var(--theme-card))] p-2 shadow-lg">
      {colors.map((c) => (
        <button key={c} type="button" aria-label={c} onClick={() => onPick(c)} style={{ background: c }}
          className={cn("h-5 w-5 rounded-full border border-black/10", active === c && "ring-2 ring-offset-1 ring-[var(--theme-text)]")} />
      ))}
      <button type="button" onClick={onReset} className="ml-1 rounded px-1.5 text-xs text-[var(--theme-text)] hover:bg-[var(--theme-bg-hover)]">{resetLabel}</button>
    </div>
  );
}

function readAsDataUrl(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => (typeof reader.result === "string" ? resolve(reader.result) : reject(new Error("unreadable image")));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}

/** The editor's toolbar; every command focuses the editor first. */
export function Menu({ editor, onImageRefused }: { editor: Editor; onImageRefused: (why: ImageRefusal) => void }) {
  const [open, setOpen] = useState<"color" | "highlight" | null>(null);
  const bar = useRef<HTMLDivElement>(null);
  const files = useRef<HTMLInputElement>(null);
  const s = useEditorState({
    editor,
    selector: ({ editor: e }) => ({
      canUndo: e.can().undo(), canRedo: e.can().redo(),
      block: [1, 2, 3].find((level) => e.isActive("heading", { level })) ?? 0,
      list: e.isActive("taskList") ? "task" : e.isActive("orderedList") ? "ordered" : e.isActive("bulletList") ? "bullet" : "none",
      blockquote: e.isActive("blockquote"), code: e.isActive("code"), bold: e.isActive("bold"), italic: e.isActive("italic"),
      strike: e.isActive("strike"), underline: e.isActive("underline"),
      color: (e.getAttributes("textStyle").color as string | undefined) ?? null,
      highlight: (e.getAttributes("highlight").color as string | undefined) ?? null,
      align: ALIGNMENTS.find(([a]) => e.isActive({ textAlign: a }))?.[0] ?? "left",
    }),
  });

  useEffect(() => {
    if (!open) return;
    const close = (event: MouseEvent) => {
      if (!bar.current?.contains(event.target as Node)) setOpen(null);
    };
    document.addEventListener("mousedown", close);
    return () => document.removeEventListener("mousedown", close);
  }, [open]);

  const chain = () => editor.chain().focus();
  const leaveCode = () => (editor.isActive("codeBlock") ? chain().toggleCodeBlock() : chain());

  const setBlock = (value: string) => {
    if (value === "0") leaveCode().liftListItem("taskItem").liftListItem("listItem").setParagraph().run();
    else chain().toggleHeading({ level: Number(value) as 1 | 2 | 3 }).run();
  };
  const setList = (value: string) => {
    const c = leaveCode();
    if (value === "bullet") c.toggleBulletList().run();
    else if (value === "ordered") c.toggleOrderedList().run();
    else if (value === "task") c.toggleTaskList().run();
    else c.liftListItem("taskItem").liftListItem("listItem").run();
  };
  const insertImages = async (list: FileList | null) => {
    for (const file of [...(list ?? [])]) {
      try {
        const src = await readAsDataUrl(file);
        const problem = imageProblem(src);
        if (problem) onImageRefused(problem);
        else leaveCode().setImage({ src }).run();
      } catch {
        // an unreadable image inserts nothing
      }
    }
  };
  const group = (children: ReactNode) => <div className="flex items-center gap-0.5">{children}</div>;
  const select = "rounded border border-[var(--theme-border)] bg-transparent px-1.5 py-1 text-xs text-[var(--theme-text)]";

  return (
    <div ref={bar} data-testid="editor-menu" className="no-drag relative flex flex-wrap items-center gap-1 border-b border-[var(--theme-border)] px-2 py-1.5">
      {group(<>
        <ToolButton label="Undo" icon={Undo2} disabled={!s.canUndo} onClick={() => chain().undo().run()} />
        <ToolButton label="Redo" icon={Redo2} disabled={!s.canRedo} onClick={() => chain().redo().run()} />
      </>)}
      <Divider />
      <select aria-label="Block type" className={select} value={String(s.block)} onChange={(e) => setBlock(e.target.value)}>
        <option value="0">Paragraph</option><option value="1">Heading 1</option><option value="2">Heading 2</option><option value="3">Heading 3</option>
      </select>
      <select aria-label="List" className={select} value={s.list} onChange={(e) => setList(e.target.value)}>
        <option value="bullet">Bullet List</option><option value="ordered">Ordered List</option><option value="task">Task List</option><option value="none">Clear List</option>
      </select>
      <Divider />
      {group(<>
        <ToolButton label="Blockquote" icon={Quote} active={s.blockquote} onClick={() => chain().toggleBlockquote().run()} />
        <div className="relative">
          <ToolButton label="Text color" icon={Palette} active={open === "color"} onClick={() => setOpen(open === "color" ? null : "color")} />
          {open === "color" && <Swatches colors={TEXT_COLORS} active={s.color} resetLabel="Reset"
            onPick={(c) => (chain().setColor(c).run(), setOpen(null))} onReset={() => (chain().unsetColor().run(), setOpen(null))} />}
        </div>
        <div className="relative">
          <ToolButton label="Highlight" icon={Highlighter} active={open === "highlight"} onClick={() => setOpen(open === "highlight" ? null : "highlight")} />
          {open === "highlight" && <Swatches colors={HIGHLIGHTS} active={s.highlight} resetLabel="None"
            onPick={(c) => (chain().toggleHighlight({ color: c }).run(), setOpen(null))} onReset={() => (chain().unsetHighlight().run(), setOpen(null))} />}
        </div>
        <ToolButton label="Inline code" icon={Code} active={s.code} onClick={() => chain().toggleCode().run()} />
      </>)}
      <Divider />
      {group(<>
        <ToolButton label="Bold" icon={Bold} active={s.bold} onClick={() => chain().toggleBold().run()} />
        <ToolButton label="Italic" icon={Italic} active={s.italic} onClick={() => chain().toggleItalic().run()} />
        <ToolButton label="Strikethrough" icon={Strikethrough} active={s.strike} onClick={() => chain().toggleStrike().run()} />
        <ToolButton label="Underline" icon={Underline} active={s.underline} onClick={() => chain().toggleUnderline().run()} />
        <ToolButton label="Insert image from device" icon={ImagePlus} onClick={() => files.current?.click()} />
        <input ref={files} type="file" accept="image/*" multiple hidden onChange={(e) => void insertImages(e.target.files).then(() => (e.target.value = ""))} />
      </>)}
      <Divider />
      {group(ALIGNMENTS.map(([align, label, Icon]) => (
        <ToolButton key={align} label={label} icon={Icon} active={s.align === align} onClick={() => chain().setTextAlign(align).run()} />
      )))}
    </div>
  );
}
