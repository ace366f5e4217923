import DOMPurify from "dompurify";

/** Largest embedded image kept in a note, as the length of its data URL. */
export const MAX_IMAGE_URL_LENGTH = 8 * 1024 * 1024;

const IMAGE_URL = /^data:image\/(png|jpeg|gif|webp);base64,[a-z0-9+/=\s]*$/i;
/** Why an image source would not be kept in a note, or null when it would. */
export function imageProblem(src: string): "too_large" | "unsupported" | null {
  if (!/^data:image\/(png|jpeg|gif|webp);base64,/i.test(src)) return "unsupported";
  if (src.length > MAX_IMAGE_URL_LENGTH) return "too_large";
  return IMAGE_URL.test(src) ? null : "unsupported";
}

const STYLE_PROPERTIES = new Set(["color", "background-color", "text-align", "width", "height"]);
const STYLE_VALUE = /^[#\w\s(),.%-]+$/;

function keptStyle(style: string): string {
  return style
    .split(";")
    .map((declaration) => declaration.split(":").map((part) => part.trim()))
    .filter(([property, value, ...rest]) => rest.length === 0 && property && value &&
      STYLE_PROPERTIES.has(property.toLowerCase()) && STYLE_VALUE.test(value) && !/url|expression/i.test(value))
    .map(([property, value]) => `${property!.toLowerCase()}: ${value}`)
    .join("; ");
}

// An instance of its own, so that these hooks never touch the answer renderer's sanitiser.
const purifier = DOMPurify(window);
purifier.addHook("uponSanitizeAttribute", (_node, data) => {
  if (data.attrName !== "style") return;
  data.attrValue = keptStyle(data.attrValue);
  if (!data.attrValue) data.keepAttr = false;
});
purifier.addHook("afterSanitizeAttributes", (node) => {
  if (node.nodeName === "IMG") {
    const src = node.getAttribute("src") ?? "";
    if (src.length > MAX_IMAGE_URL_LENGTH || !IMAGE_URL.test(src)) node.remove();
  } else if (node.nodeName === "INPUT") {
    if (node.getAttribute("type") !== "checkbox") node.remove();
  } else if (node.nodeName === "A" && node.hasAttribute("href")) {
    node.setAttribute("rel", "noopener noreferrer");
    node.setAttribute("target", "_blank");
  }
});

/**
 * Note HTML as the editor writes it, made safe to render and store: no scripts, handlers, frames or forms;
 * links to web and mail addresses only; images only as embedded pictures of bounded size; inline styles
 * only for the colours, alignment and sizes the editor sets.
 */
export function cleanNoteHtml(html: string): string {
  return purifier.sanitize(html, {
    USE_PROFILES: { html: true },
    ADD_TAGS: ["input", "label"],
    ADD_ATTR: ["data-type", "data-checked", "data-color", "colwidth", "target"],
    FORBID_TAGS: ["style", "form", "button", "iframe", "object", "embed", "select", "textarea", "option", "meta", "link", "base"],
    ALLOW_DATA_ATTR: false,
    // Web and mail addresses, or values with no scheme at all (the library tests every attribute's value).
    ALLOWED_URI_REGEXP: /^(?:(?:https?|mailto):|[^a-z]|[a-z+.-]+(?:[^a-z+.\-:]|$))/i,
  });
}
