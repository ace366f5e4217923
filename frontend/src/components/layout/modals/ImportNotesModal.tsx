import { FileUp, Loader2, X } from "lucide-react";
import { useRef, useState, type DragEvent } from "react";
import { useTranslation } from "../../../i18n/useTranslation";
import { noteImportService, type NoteImportResult } from "../../../features/notes/services/noteImportService";
import { useToast } from "../../ui/toast/toastContext";

type Props = { isOpen: boolean; onClose: () => void; onImportComplete: (result: NoteImportResult) => void };

/** Picks or takes dropped Markdown files and imports each as a manual note. */
export default function ImportNotesModal({ isOpen, onClose, onImportComplete }: Props) {
  const { t } = useTranslation();
  const toast = useToast();
  const [files, setFiles] = useState<File[]>([]);
  const [importing, setImporting] = useState(false);
  const picker = useRef<HTMLInputElement>(null);
  const stopping = useRef(false);

  const choose = (list: FileList | null) => {
    const all = [...(list ?? [])];
    const valid = all.filter(noteImportService.isValidMarkdownFile);
    if (valid.length < all.length) {
      toast.warning(t("import", "invalid_files_ignored", "{count} file(s) ignored - unsupported format").replace("{count}", String(all.length - valid.length)));
    }
    setFiles(valid);
  };
  const onDrop = (e: DragEvent) => {
    e.preventDefault();
    choose(e.dataTransfer.files);
  };
  const run = async () => {
    stopping.current = false;
    setImporting(true);
    const result = await noteImportService.importMultipleMarkdownFiles(files, () => stopping.current);
    setImporting(false);
    if (result.stopped) toast.info(t("import", "import_stopped", "Import stopped: {count} notes imported").replace("{count}", String(result.imported)));
    onImportComplete(result);
    onClose();
  };
  // While importing, closing stops after the file under way; the import then says how far it got.
  const cancel = () => (importing ? (stopping.current = true) : onClose());
  if (!isOpen) return null;
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/40 p-6" role="presentation">
      <div role="dialog" aria-modal="true" aria-labelledby="import-title" data-testid="import-dialog"
        className="w-full max-w-md rounded-2xl border border-[var(--theme-border)] bg-[var(--theme-background)] p-4 text-[var(--theme-text)] shadow-2xl">
        <div className="flex items-center">
          <h2 id="import-title" className="flex-1 text-sm font-semibold">{t("import", "import_notes", "Import notes")}</h2>
          <button type="button" aria-label={t("common", "close", "Close")} onClick={cancel} className="rounded p-1 hover:bg-[var(--theme-bg-hover)]"><X className="h-4 w-4" aria-hidden /></button>
        </div>
        <div data-testid="import-drop" onDragOver={(e) => e.preventDefault()} onDrop={onDrop}
          className="mt-3 flex flex-col items-center gap-2 rounded-xl border-2 border-dashed border-[var(--theme-border)] p-6 text-xs">
          <FileUp className="h-6 w-6 text-[var(--theme-text-muted)]" aria-hidden />
          <p>{t("import", "drag_files_here", "Drop your files here")}</p>
          <p className="text-[var(--theme-text-muted)]">{t("import", "supported_formats", "Markdown (.md)")}</p>
          <button type="button" onClick={() => picker.current?.click()} className="rounded-full bg-[var(--theme-muted)] px-3 py-1 hover:bg-[var(--theme-muted-hover)]">
            {t("import", "choose_files", "Choose files")}
          </button>
          <input ref={picker} data-testid="import-input" type="file" accept=".md,text/markdown" multiple hidden onChange={(e) => choose(e.target.files)} />
          {files.length > 0 && <span data-testid="import-count" className="rounded-full bg-[var(--button-pill-active-bg)] px-2 py-0.5 text-[var(--button-pill-active-fg)]">{files.length}</span>}
        </div>
        {files.length > 0 && (
          <div className="mt-3 text-xs">
            <p className="font-medium">{t("import", "selected_files", "Selected files")}</p>
            <ul data-testid="import-files" className="mt-1 max-h-32 overflow-y-auto rounded-lg border border-[var(--theme-border)] p-1">
              {files.map((file, i) => <li key={`${i}-${file.name}`} className="truncate px-2 py-0.5" title={file.name}>{file.name}</li>)}
            </ul>
          </div>
        )}
        <div className="mt-4 flex justify-end gap-2 text-xs">
          <button type="button" data-testid="import-cancel" onClick={cancel} className="rounded-full px-3 py-1.5 hover:bg-[var(--theme-bg-hover)]">{t("common", "cancel", "Cancel")}</button>
          <button type="button" data-testid="import-run" disabled={files.length === 0 || importing} onClick={() => void run()}
            className="flex items-center gap-1 rounded-full bg-[var(--button-pill-active-bg)] px-3 py-1.5 font-medium text-[var(--button-pill-active-fg)] disabled:opacity-40">
            {importing && <Loader2 className="h-3 w-3 animate-spin" aria-hidden />}{t("import", "import", "Import")}
          </button>
        </div>
      </div>
    </div>
  );
}
