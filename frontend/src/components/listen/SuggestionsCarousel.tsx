import { ChevronLeft, ChevronRight, MessageSquare } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { isRtlLanguage as isRtl } from "../../i18n/languages";
import { useTranslation } from "../../i18n/useTranslation";
import { carouselIndex, positionColours, type Suggestion } from "../../lib/suggestions";
import { cn } from "../ui/cn";

type Props = { suggestions: Suggestion[]; onSuggestionClick: (s: Suggestion) => void; isAnswering: boolean; isReadingMode: boolean };

/** A snap-scrolling strip of suggestions above the Listen controls. */
export function SuggestionsCarousel({ suggestions, onSuggestionClick, isAnswering, isReadingMode }: Props) {
  const { language } = useTranslation();
  const strip = useRef<HTMLDivElement>(null);
  const [index, setIndex] = useState(0);
  const [canPrev, setCanPrev] = useState(false);
  const [canNext, setCanNext] = useState(false);
  const count = suggestions.length;

  const measure = useCallback(() => {
    const el = strip.current;
    if (!el) return;
    setIndex(carouselIndex(el.scrollLeft, el.scrollWidth, count));
    setCanPrev(Math.abs(el.scrollLeft) > 0);
    setCanNext(el.scrollWidth - el.clientWidth - Math.abs(el.scrollLeft) > 1);
  }, [count]);
  useEffect(() => {
    measure();
    window.addEventListener("resize", measure);
    return () => window.removeEventListener("resize", measure);
  }, [measure]);

  if (count === 0) return null;
  const step = (delta: number) => {
    const el = strip.current;
    const next = index + delta;
    if (!el || next < 0 || next >= count) return;
    el.scrollTo({ left: (el.scrollWidth / count) * next * (isRtl(language) ? -1 : 1), behavior: "smooth" });
  };
  const disabled = isAnswering || isReadingMode;
  const rtl = isRtl(language);
  return (
    <div data-testid="suggestions-carousel" className="relative px-3 pb-1">
      <div ref={strip} onScroll={measure} className="flex snap-x snap-mandatory gap-2 overflow-x-auto [scrollbar-width:none]">
        {suggestions.map((s, i) => {
          const c = positionColours(s.position);
          return (
            <button key={s.id} type="button" disabled={disabled} onClick={() => onSuggestionClick(s)}
              className={cn("no-drag flex min-w-[280px] max-w-[400px] shrink-0 snap-start items-center gap-2 rounded-lg border-s-4 px-3 py-2 text-start text-sm", disabled && "opacity-50")}
              style={{ background: c.background, borderColor: c.border, color: c.text }}>
              <MessageSquare className="h-4 w-4 shrink-0" aria-hidden />
              <span className="truncate">{s.text}</span>
              {i < 9 && <span className="ms-auto text-[10px] opacity-70">⌘{i + 1}</span>}
            </button>
          );
        })}
      </div>
      {canPrev && (
        <button type="button" aria-label="Previous suggestion" className="no-drag absolute start-1 top-2" onClick={() => step(-1)}>
          {rtl ? <ChevronRight className="h-4 w-4" /> : <ChevronLeft className="h-4 w-4" />}
        </button>
      )}
      {canNext && (
        <button type="button" aria-label="Next suggestion" className="no-drag absolute end-1 top-2" onClick={() => step(1)}>
          {rtl ? <ChevronLeft className="h-4 w-4" /> : <ChevronRight className="h-4 w-4" />}
        </button>
      )}
      <p className="text-center text-[10px] text-[var(--theme-text-muted)]">{`💡 ${index + 1}/${count}`}</p>
    </div>
  );
}
