import { Plus, X } from "lucide-react";
import { useState } from "react";
import type { ManualNoteInput } from "../hooks/useNotesData";
import { useTranslation } from "../../../i18n/useTranslation";
import { failureMessage } from "../../../lib/failure";
import { logger } from "../../../lib/logger";
import type { Note } from "../model/note";
import { findTag, type NoteTag } from "../model/tags";
import TipTap from "../../../components/richtext/TipTap";
import { cn } from "../../../components/ui/cn";
import { useToast } from "../../../components/ui/toast/toastContext";

type Props = {
  onBack: () => void;
  onAfterCreate: () => void;
  createManualNote: (input: ManualNoteInput) => Promise<Note>;
  availableTags: NoteTag[];
  onCreateTag: (name: string) => void;
};

const same = (a: string, b: string) => a.toLowerCase() === b.toLowerCase();

/** The form of a new manual note; nothing is stored before "Create note". */
export default function NoteCreateView({ onBack, onAfterCreate, createManualNote, availableTags, onCreateTag }: Props) {
  const { t } = useTranslation();
  const toast = useToast();
  const [title, setTitle] = useState("");
  const [content, setContent] = useState("");
  const [tags, setTags] = useState<string[]>([]);
  const [tagText, setTagText] = useState("");
  const [saving, setSaving] = useState(false);

  // The field takes several tags separated by commas; a comma never ends up inside a tag's name.
  const addTag = () => {
    let chosen = tags;
    for (const text of tagText.split(",").map((part) => part.trim()).filter(Boolean)) {
      const known = findTag(availableTags, text);
      const name = known?.name ?? text;
      if (!chosen.some((tag) => same(tag, name))) chosen = [...chosen, name];
      if (!known) onCreateTag(name);
    }
    setTags(chosen);
    setTagText("");
  };
  const toggle = (name: string) => setTags(tags.some((tag) => same(tag, name)) ? tags.filter((tag) => !same(tag, name)) : [...tags, name]);

  const create = async () => {
    if (!title.trim()) {
      toast.error(t("notes", "title_required_error", "Title is required"));
      return;
    }
    setSaving(true);
    try {
      await createManualNote({ title: title.trim(), content: content.trim(), tags });
      toast.success(t("notes", "note_created_success", "Note created successfully"));
      onAfterCreate();
    } catch (error) {
      logger.error("❌ Failed to save note:", { error });
      toast.error(failureMessage(error) || t("notes", "note_create_error", "Error creating note"));
    } finally {
      setSaving(false);
    }
  };

  const chip = "no-drag flex items-center gap-1 rounded-full px-2 py-0.5 text-[11px]";
  return (
    <div data-testid="note-create" className="flex min-h-0 flex-1 flex-col">
      <header className="flex items-center gap-2 border-b border-[var(--theme-border)] px-3 py-2">
        <h2 className="flex-1 text-sm font-semibold text-[var(--theme-text)]">{t("notes", "new_manual_note", "New manual note")}</h2>
        <button type="button" onClick={onBack} className="no-drag rounded-full px-3 py-1 text-xs text-[var(--theme-text)] hover:bg-[var(--theme-bg-hover)]">{t("notes", "cancel", "Cancel")}</button>
        <button type="button" data-testid="create-submit" disabled={!title.trim() || saving} onClick={() => void create()}
          className="no-drag rounded-full bg-[var(--button-pill-active-bg)] px-3 py-1 text-xs font-medium text-[var(--button-pill-active-fg)] disabled:opacity-40">
          {saving ? t("notes", "creating", "Creating...") : t("notes", "create_note", "Create note")}
        </button>
      </header>
      <div className="flex flex-col gap-2 px-4 py-3 text-xs text-[var(--theme-text)]">
        <label className="flex flex-col gap-1">{t("notes", "title_required", "Title *")}
          <input data-testid="create-title" autoFocus value={title} onChange={(e) => setTitle(e.target.value)} placeholder={t("notes", "title_placeholder", "Note title")}
            className="rounded-lg bg-[var(--theme-muted)] px-2.5 py-1.5 text-sm outline-none" />
        </label>
        <div className="flex flex-col gap-1">
          <span>{t("notes", "tags_optional", "Tags (optional)")}{tags.length > 0 && ` · ${tags.length}`}</span>
          <div className="flex flex-wrap gap-1">
            {tags.map((tag) => (
              <button key={tag} type="button" className={cn(chip, "bg-[var(--button-pill-active-bg)] text-[var(--button-pill-active-fg)]")} onClick={() => toggle(tag)}
                title={t("notes", "remove_tag", "Remove the tag")}>#{tag}<X className="h-3 w-3" aria-hidden /></button>
            ))}
            {availableTags.filter((tag) => !tags.some((n) => same(n, tag.name))).map((tag) => (
              <button key={tag.id} type="button" className={cn(chip, "bg-[var(--theme-muted)]")} onClick={() => toggle(tag.name)}>
                <span className="h-1.5 w-1.5 rounded-full" style={{ background: tag.color }} />{tag.name}
              </button>
            ))}
          </div>
          <div className="flex items-center gap-1">
            <input data-testid="create-tag" value={tagText} onChange={(e) => setTagText(e.target.value)} onKeyDown={(e) => e.key === "Enter" && (e.preventDefault(), addTag())}
              placeholder={t("notes", "tags_placeholder", "Add a tag")} className="min-w-0 flex-1 rounded-lg bg-[var(--theme-muted)] px-2.5 py-1.5 outline-none" />
            <button type="button" disabled={!tagText.trim()} onClick={addTag} title={t("notes", "add_tag", "Add a tag")} aria-label={t("notes", "add_tag", "Add a tag")}
              className="rounded-full p-1.5 hover:bg-[var(--theme-bg-hover)] disabled:opacity-40"><Plus className="h-3.5 w-3.5" aria-hidden /></button>
          </div>
        </div>
      </div>
      <div className="mx-4 mb-4 flex min-h-0 flex-1 flex-col overflow-hidden rounded-xl border border-[var(--theme-border)]">
        <TipTap value={content} onChange={setContent} />
      </div>
    </div>
  );
}
