const SHEET_ID = "vorn-print-sheet";
const LIFETIME_MS = 60_000;
const PRINT_DELAY_MS = 150;

// On screen the sheet is hidden; in print it is all there is, and the page grows to hold every page of it.
const PAGE_CSS = `@media screen { #${SHEET_ID} { display: none !important; } }
@media print { html, body { height: auto !important; min-height: 0 !important; overflow: visible !important; background: #fff !important; }
body > :not(#${SHEET_ID}) { display: none !important; } #${SHEET_ID} { display: block !important; } }`;

// The note's title, the sheet's first heading, stands above every heading of its content.
const SHEET_CSS = `:host { all: initial; display: block; }
.sheet { font-family: system-ui, -apple-system, sans-serif; padding: 32px; color: #1a1a1a; }
h1, h2, h3, h4, h5, h6 { line-height: 1.25; margin: 16px 0 8px; } h1 { font-size: 22px; } h2 { font-size: 19px; } h3 { font-size: 17px; }
h4, h5, h6 { font-size: 15px; } .sheet > h1:first-child { font-size: 26px; margin: 0 0 4px; } .meta { color: #666; font-size: 12px; margin-bottom: 20px; } img { max-width: 100%; }`;

/**
 * Prints a sheet through the print dialog, where the user can save it as PDF. The web view prints its
 * top document only (a frame prints as the box it fills on screen, an empty one as a blank page), so the
 * sheet is part of this page, in a shadow root that keeps its styles apart, and the page's own print
 * shows nothing else. `html` must be cleaned already: markup set this way never runs its scripts, and
 * the page's content policy refuses inline scripts and handlers besides. The title names the printed
 * document. Returns false when the sheet could not be made.
 */
export function printSheet(title: string, html: string): boolean {
  document.getElementById(SHEET_ID)?.remove();
  const host = document.createElement("div");
  host.id = SHEET_ID;
  host.setAttribute("aria-hidden", "true");
  const root = host.attachShadow({ mode: "open" });
  const sheetStyle = document.createElement("style");
  sheetStyle.textContent = SHEET_CSS;
  const sheet = document.createElement("div");
  sheet.className = "sheet";
  sheet.innerHTML = html;
  root.append(sheetStyle, sheet);
  const pageStyle = document.createElement("style");
  pageStyle.textContent = PAGE_CSS;
  document.body.append(host);
  document.head.append(pageStyle);
  if (!host.isConnected) return false;

  const pageTitle = document.title;
  document.title = title;
  const remove = () => {
    clearTimeout(timer);
    window.removeEventListener("afterprint", remove);
    host.remove();
    pageStyle.remove();
    document.title = pageTitle;
  };
  window.addEventListener("afterprint", remove);
  const timer = setTimeout(remove, LIFETIME_MS);
  setTimeout(() => window.print(), PRINT_DELAY_MS);
  return true;
}
