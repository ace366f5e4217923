/** What a screenshot handed to the analysis must be: a JPEG or PNG data URL of bounded size. */

// A 4K screen as JPEG is a few megabytes; anything far beyond that is not one of our captures.
export const MAX_IMAGE_DATA_URL = 12 * 1024 * 1024;
const DATA_URL = /^data:image\/(jpeg|png);base64,[A-Za-z0-9+/]+={0,2}$/;

export function checkImageDataUrl(value: unknown): string | null {
  if (typeof value !== "string" || value.length === 0) return "capture returned no image";
  if (value.length > MAX_IMAGE_DATA_URL) return `captured image too large (${value.length} bytes, limit ${MAX_IMAGE_DATA_URL})`;
  // The full pattern over megabytes is cheap for this regular expression (no backtracking).
  return DATA_URL.test(value) ? null : "capture returned an unexpected image format";
}

export const DEFAULT_VISION_PROMPT =
  "Analyze the screenshot and act per the rules. Structure the response: one short opening sentence summarizing what you see, then concise bullet points for the key details, then one short closing sentence with a takeaway or suggested next step if relevant. If you use section titles, write them as plain bold text or headings on their own line, never as a list item themselves — only the detail content under a title should be a bullet point.";

export const SCREEN_CONTEXT_LIMIT = 1000;
