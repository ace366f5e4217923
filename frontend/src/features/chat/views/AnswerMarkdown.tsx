import { memo, useEffect, useMemo, useSyncExternalStore, type AnchorHTMLAttributes, type ReactNode } from "react";
import { Streamdown, type Components } from "streamdown";
import { appApi } from "../../../bridge/api/appApi";
import { logger } from "../../../lib/logger";
import { cn } from "../../../components/ui/cn";
import { safeAnswerUrl } from "./answerLinks";
import { ensurePlugins, loadedPlugins, pluginNeeds, pluginsVersion, subscribePlugins } from "./answerPlugins";
import { streamedBlocks } from "./streamedBlocks";

type Props = { text: string; streaming?: boolean; className?: string; strongClassName?: string };

function AnswerLink({ href, children }: AnchorHTMLAttributes<HTMLAnchorElement> & { children?: ReactNode }) {
  const url = safeAnswerUrl(href);
  if (!url) return <span data-refused-link="">{children}</span>;
  return (
    <a
      href={url}
      rel="noreferrer noopener"
      className="text-[var(--theme-primary)] underline"
      onClick={(e) => {
        e.preventDefault();
        appApi.openExternal(url).catch((error: unknown) => logger.error("❌ Failed to open link:", { error }));
      }}
    >
      {children}
    </a>
  );
}

// Remote images would fetch from addresses chosen by the answer's author; only their text is shown.
const RefusedImage = ({ alt }: { alt?: string }) => (alt ? <span>{alt}</span> : null);

const urlTransform = (url: string) => safeAnswerUrl(url) ?? "";
// One array for every render: a new one each time would make every block of the answer render again.
const NO_REHYPE_PLUGINS: [] = [];

/**
 * Renders AI answers. Raw HTML is never interpreted (shown as nothing), links keep only http, https and
 * mailto and open in the system browser, maths is untrusted KaTeX and diagrams strict Mermaid.
 */
function AnswerMarkdownView({ text, streaming = false, className, strongClassName }: Props) {
  const needs = useMemo(() => pluginNeeds(text), [text]);
  useEffect(() => ensurePlugins(needs), [needs]);
  const version = useSyncExternalStore(subscribePlugins, pluginsVersion);
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const plugins = useMemo(() => loadedPlugins(), [version]);
  const components = useMemo<Components>(() => ({
    a: AnswerLink as Components["a"],
    img: RefusedImage as Components["img"],
    ...(strongClassName ? { strong: ({ children }: { children?: ReactNode }) => <strong className={strongClassName}>{children}</strong> } : {}),
  }), [strongClassName]);
  // Closes unfinished Markdown itself, on the growing blocks only, so the renderer is told not to.
  const blocksOf = useMemo(() => streamedBlocks(), []);

  return (
    <div data-testid="answer-markdown" className={cn("answer-markdown text-sm leading-relaxed", className)}>
      <Streamdown
        mode={streaming ? "streaming" : "static"}
        skipHtml
        parseIncompleteMarkdown={false}
        parseMarkdownIntoBlocksFn={blocksOf}
        rehypePlugins={NO_REHYPE_PLUGINS}
        urlTransform={urlTransform}
        linkSafety={{ enabled: false }}
        components={components}
        plugins={plugins}
        controls={false}
      >
        {text}
      </Streamdown>
    </div>
  );
}

export const AnswerMarkdown = memo(AnswerMarkdownView);
export default AnswerMarkdown;
