import { useEffect, useState } from "react";
import { onEvent } from "../../../bridge/api/pageEventsApi";
import { realtimeApi } from "../../../bridge/api/realtimeApi";
import { useBridgeListener } from "../../../hooks/useBridgeListener";
import { useContextDocuments } from "../../../hooks/useContextDocuments";
import type { TextEntry } from "../../../i18n/textEntry";
import { useTranslation } from "../../../i18n/useTranslation";
import { logFailure, logger } from "../../../lib/logger";
import { useToast } from "../../ui/toast/toastContext";
import { cn } from "../../ui/cn";
import { AttachmentChips, CvButton, LinkedInControl } from "./ContextDocuments";
import { ContextSetupChat } from "./ContextSetupChat";

type Preference = { field: "responseStyle" | "vocabularyLevel" | "responseLength"; label: TextEntry; values: readonly (readonly [string, TextEntry])[] };
const PREFERENCES: readonly Preference[] = [
  {
    field: "responseStyle", label: ["listen", "context.response_style_label", "Response style"],
    values: [["natural", ["listen", "context.response_style_natural", "Natural"]], ["structured", ["listen", "context.response_style_structured", "Structured"]]],
  },
  {
    field: "vocabularyLevel", label: ["listen", "context.vocabulary_level_label", "Vocabulary level"],
    values: [
      ["simple", ["listen", "context.vocabulary_level_simple", "Simple"]],
      ["intermediate", ["listen", "context.vocabulary_level_intermediate", "Intermediate"]],
      ["advanced", ["listen", "context.vocabulary_level_advanced", "Advanced"]],
    ],
  },
  {
    field: "responseLength", label: ["listen", "context.response_length_label", "Response length"],
    values: [
      ["short", ["listen", "context.response_length_short", "Short"]],
      ["balanced", ["listen", "context.response_length_balanced", "Balanced"]],
      ["long", ["listen", "context.response_length_long", "Long"]],
    ],
  },
];
type Prefs = Record<Preference["field"], string>;
const DEFAULTS: Prefs = { responseStyle: "natural", vocabularyLevel: "intermediate", responseLength: "balanced" };
const onCleared = (h: (p: null) => void) => onEvent("listencontext:cleared", h);

/** What Listen should know: answer preferences, the CV and context documents, and the set-up chat. */
export function ContextPanel() {
  const { t } = useTranslation();
  const toast = useToast();
  const [prefs, setPrefs] = useState<Prefs>(DEFAULTS);
  const docs = useContextDocuments();

  useEffect(() => {
    let gone = false;
    realtimeApi.getListenContext().then((c) => {
      if (gone || !c) return;
      setPrefs((p) => {
        const next = { ...p };
        for (const { field } of PREFERENCES) if (typeof c[field] === "string") next[field] = c[field] as string;
        return next;
      });
    }, logFailure("Failed to read the Listen context"));
    return () => {
      gone = true;
    };
  }, []);
  useBridgeListener(onCleared, () => setPrefs(DEFAULTS));

  const choose = (field: keyof Prefs, value: string) => {
    setPrefs((p) => ({ ...p, [field]: value }));
    realtimeApi.updateListenContext({ [field]: value }).catch((error: unknown) => {
      logger.error("❌ Failed to store a context preference:", { error });
      toast.error(t("listen", "context_update_failed", "Context update failed"));
    });
  };

  return (
    <div data-testid="rail-context" className="flex min-h-0 flex-1 flex-col gap-2">
      <header>
        <h2 className="text-sm font-semibold">{t("listen", "context.title", "Context")}</h2>
        <p className="text-xs text-[var(--theme-text-muted)]">{t("listen", "context.panel_hint", "Tell Listen what you are working on so its answers fit your situation.")}</p>
      </header>
      <div className="flex flex-wrap items-start gap-1">
      <details className="rounded-lg bg-[var(--theme-muted)] p-2 text-xs">
        <summary className="no-drag cursor-pointer">{t("listen", "context.preferences", "Preferences")}</summary>
        {PREFERENCES.map((p) => (
          <div key={p.field} className="mt-2">
            <p className="mb-1">{t(...p.label)}</p>
            <div className="flex gap-1">
              {p.values.map(([value, text]) => (
                <button key={value} type="button" aria-pressed={prefs[p.field] === value} onClick={() => choose(p.field, value)}
                  className={cn("no-drag rounded-full px-2 py-0.5", prefs[p.field] === value ? "bg-[var(--button-pill-active-bg)] text-[var(--button-pill-active-fg)]" : "bg-[var(--theme-bg-hover)]")}>
                  {t(...text)}
                </button>
              ))}
            </div>
          </div>
        ))}
      </details>
        <CvButton resume={docs.resume} disabled={docs.uploading} onUpload={() => void docs.uploadResume()} />
        <LinkedInControl />
      </div>
      <ContextSetupChat documentText={docs.documentText} onSent={docs.clearChips}
        attachments={{ disabled: docs.uploading, onAdd: () => void docs.uploadAttachment(), chips: <AttachmentChips chips={docs.chips} onRemove={(id) => void docs.removeAttachment(id)} /> }} />
    </div>
  );
}
