const FRAME_ID = "vorn-print-frame";
const LIFETIME_MS = 60_000;
const PRINT_DELAY_MS = 150;

// While a document is printed, the page prints only its frame.
const PRINT_CSS = `@media print { body > :not(#${FRAME_ID}) { display: none !important; }
#${FRAME_ID} { position: fixed !important; inset: 0 !important; width: 100% !important; height: 100% !important; } }`;

/**
 * Prints `html` through the print dialog, where the user can save it as PDF. The document sits in a
 * sandboxed frame with no script and no access to the page (no allow-scripts, no allow-same-origin);
 * the page's own print shows only that frame. Returns false when the frame could not be made.
 */
export function printInFrame(html: string): boolean {
  document.getElementById(FRAME_ID)?.remove();
  const frame = document.createElement("iframe");
  frame.id = FRAME_ID;
  frame.setAttribute("sandbox", "allow-modals");
  frame.setAttribute("aria-hidden", "true");
  frame.style.cssText = "position:fixed;right:0;bottom:0;width:0;height:0;border:0;";
  frame.srcdoc = html;
  const style = document.createElement("style");
  style.textContent = PRINT_CSS;
  document.body.append(frame);
  document.head.append(style);
  if (!frame.isConnected) return false;

  const remove = () => {
    clearTimeout(timer);
    window.removeEventListener("afterprint", remove);
    frame.remove();
    style.remove();
  };
  window.addEventListener("afterprint", remove);
  const timer = setTimeout(remove, LIFETIME_MS);
  setTimeout(() => {
    frame.focus();
    window.print();
  }, PRINT_DELAY_MS);
  return true;
}
