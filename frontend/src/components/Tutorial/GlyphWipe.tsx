import { useEffect, useRef, type RefObject } from "react";
import { SCRAMBLE_GLYPHS } from "../../lib/tutorial/scramble";
import { WIPE_CELL_PX, WIPE_MS, WIPE_ROWS, easeInOut, wipeClipPath, wipeColumns, wipeEdges, wipeJitter } from "../../lib/tutorial/glyphWipe";

const glyph = () => SCRAMBLE_GLYPHS[Math.floor(Math.random() * SCRAMBLE_GLYPHS.length)]!;

/**
 * The tour's exit: a strip of flickering glyph cells falls through the page while the page is clipped away
 * above its ragged edge; `onDone` runs once the page is gone.
 */
export function GlyphWipe({ page, onDone }: { page: RefObject<HTMLElement | null>; onDone(): void }) {
  const strip = useRef<HTMLDivElement>(null);
  const done = useRef(onDone);
  useEffect(() => {
    done.current = onDone;
  });

  useEffect(() => {
    const target = page.current;
    const band = strip.current;
    if (!target || !band) return;
    const { width, height } = target.getBoundingClientRect();
    const columns = wipeColumns(width);
    const jitter = wipeJitter(columns, height);
    const cellWidth = width / columns;
    const cells: HTMLSpanElement[] = [];
    band.style.gridTemplateColumns = `repeat(${columns}, ${cellWidth}px)`;
    for (let i = 0; i < columns * WIPE_ROWS; i++) {
      const cell = document.createElement("span");
      cell.className = "flex items-center justify-center font-mono text-[13px] font-bold";
      cell.style.cssText += `height:${WIPE_CELL_PX}px;color:rgba(196,181,253,0.95);`;
      band.appendChild(cell);
      cells.push(cell);
    }
    const start = performance.now();
    let frame = 0;
    const tick = (now: number) => {
      const progress = Math.min(1, (now - start) / WIPE_MS);
      const eased = easeInOut(progress);
      const stripHeight = WIPE_ROWS * WIPE_CELL_PX;
      band.style.transform = `translateY(${-stripHeight + eased * (height + stripHeight)}px)`;
      const card = getComputedStyle(document.documentElement).getPropertyValue("--theme-card").trim() || "#0c0818";
      for (const cell of cells) {
        const shown = Math.random() < 0.7;
        cell.style.visibility = shown && progress < 1 ? "visible" : "hidden";
        cell.style.background = card;
        if (shown && Math.random() < 0.25) cell.textContent = glyph();
      }
      target.style.clipPath = wipeClipPath(wipeEdges(eased, height, jitter), width, height, progress);
      if (progress < 1) frame = requestAnimationFrame(tick);
      else done.current();
    };
    for (const cell of cells) cell.textContent = glyph();
    frame = requestAnimationFrame(tick);
    return () => {
      cancelAnimationFrame(frame);
      band.replaceChildren();
    };
  }, [page]);

  return <div ref={strip} aria-hidden data-testid="tutorial-wipe" className="pointer-events-none fixed inset-x-0 top-0 z-50 grid" />;
}
