import { ChevronLeft, ChevronRight } from "lucide-react";
import { pageButtons } from "../../features/notes/model/paging";
import { cn } from "../ui/cn";

/** Page buttons; hidden when there is one page. */
export function Pagination({ page, pages, onPage }: { page: number; pages: number; onPage: (page: number) => void }) {
  if (pages <= 1) return null;
  const arrow = "rounded-full p-1.5 text-[var(--theme-text)] hover:bg-[var(--theme-bg-hover)] disabled:opacity-30";
  return (
    <nav data-testid="pagination" className="flex items-center justify-center gap-1 py-2 text-xs">
      <button type="button" className={arrow} aria-label="Previous page" disabled={page <= 1} onClick={() => onPage(page - 1)}>
        <ChevronLeft className="h-4 w-4" aria-hidden />
      </button>
      {pageButtons(page, pages).map((p, i) => p === "…"
        ? <span key={`gap${i}`} className="px-1 text-[var(--theme-text-muted)]">…</span>
        : <button key={p} type="button" aria-current={p === page ? "page" : undefined} onClick={() => onPage(p)}
            className={cn("min-w-7 rounded-full px-2 py-1 text-[var(--theme-text)] hover:bg-[var(--theme-bg-hover)]",
              p === page && "bg-[var(--button-pill-active-bg)] text-[var(--button-pill-active-fg)]")}>{p}</button>)}
      <button type="button" className={arrow} aria-label="Next page" disabled={page >= pages} onClick={() => onPage(page + 1)}>
        <ChevronRight className="h-4 w-4" aria-hidden />
      </button>
    </nav>
  );
}
