import { lazy, memo, Suspense, useMemo } from "react";
import { useTranslation } from "../../i18n/useTranslation";
import { asBulletedList, presentAnswer } from "../../lib/listen/answerText";
import { logFailure } from "../../lib/logger";

// Asked for as soon as the view is, so that the first streamed answer is not shown as raw text meanwhile.
const answerMarkdown = import("../../features/chat/views/AnswerMarkdown");
answerMarkdown.catch(logFailure("Failed to load the answer renderer"));
const AnswerMarkdown = lazy(() => answerMarkdown);

/** For a session that listens: an answer with code may come at any time (see prepareCodeHighlighting). */
export function prepareAnswerCode(): void {
  import("../../features/chat/views/answerPlugins").then((plugins) => plugins.prepareCodeHighlighting(), logFailure("Failed to load the code highlighter"));
}

// The chip carries the green; its text keeps the theme's colour, which stays readable on either glass.
const KEYWORD_CHIP = "rounded bg-[#22c55e4d] px-1 font-semibold text-[var(--theme-text)]";

function Part({ label, text, streaming }: { label: string; text: string; streaming: boolean }) {
  return (
    <section className="flex flex-col gap-1">
      <h3 className="text-[11px] uppercase tracking-wide text-[var(--theme-text-muted)]">{label}</h3>
      <Suspense fallback={<p className="whitespace-pre-wrap text-sm">{text}</p>}>
        <AnswerMarkdown text={text} streaming={streaming} strongClassName={KEYWORD_CHIP} />
      </Suspense>
    </section>
  );
}

function present(text: string) {
  const { intro, body, conclusion } = presentAnswer(text);
  return { intro, asList: asBulletedList(body || text.trim()), conclusion };
}

/**
 * One displayed answer: introduction, content as a list, conclusion. The window renders again on every
 * level meter or clock tick; the answer only when its text or state changes.
 */
export const ListenAnswer = memo(function ListenAnswer({ text, isAnswering }: { text: string; isAnswering: boolean }) {
  const { t } = useTranslation();
  const shown = useMemo(() => (text.trim() ? present(text) : null), [text]);
  if (!shown) {
    return isAnswering ? <p className="animate-pulse text-sm text-[var(--theme-text-muted)]">{t("listen", "generating_response", "Generating response...")}</p> : null;
  }
  const { intro, asList, conclusion } = shown;
  const divider = <hr className="border-[var(--theme-border)]" />;
  return (
    <div data-testid="listen-answer" className="flex flex-col gap-2 text-[var(--theme-text)]">
      {intro && <Part label={t("listen", "section_label_intro", "Introduction")} text={intro} streaming={isAnswering} />}
      {intro && divider}
      <Part label={t("listen", "section_label_content", "Content")} text={asList} streaming={isAnswering} />
      {conclusion && divider}
      {conclusion && <Part label={t("listen", "section_label_conclusion", "Conclusion")} text={conclusion} streaming={isAnswering} />}
      {isAnswering && <span data-testid="answer-caret" className="inline-block h-4 w-1.5 animate-pulse bg-[var(--theme-text)]" />}
    </div>
  );
});
