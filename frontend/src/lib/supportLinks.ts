// The maker's addresses, settings of the build; the defaults are the product's own.
const env = import.meta.env as Record<string, string | undefined>;
const WEBSITE_URL = env.VITE_WEBSITE_URL || "https://vorn.app";
const NEW_ISSUE_URL = env.VITE_NEW_ISSUE_URL || "https://github.com/vorn-app/vorn/issues/new";
const FEEDBACK_MAILBOX = env.VITE_FEEDBACK_MAILBOX || "feedback@vorn.app";

const BUG_TEMPLATE = [
  "## Describe the bug", "", "## Steps to reproduce", "1.", "2.", "3.", "", "## Expected behavior", "",
  "## Actual behavior", "", "## Environment", "- App version:", "- OS:", "", "## Logs / screenshots", "",
  "## Additional context", "",
].join("\n");

const FEEDBACK_TEMPLATE = [
  "Hi Vorn team,", "", "I wanted to share feedback about the app:", "", "What I liked:", "", "What could be improved:", "",
  "My idea / suggestion:", "", "App version:", "OS:", "", "Thanks,",
].join("\n");

export const websiteUrl = () => WEBSITE_URL;

export function bugReportUrl(): string {
  const query = new URLSearchParams({ title: "[Bug] ", labels: "bug", body: BUG_TEMPLATE });
  return `${NEW_ISSUE_URL}?${query.toString()}`;
}

export function feedbackMailUrl(): string {
  return `mailto:${FEEDBACK_MAILBOX}?subject=${encodeURIComponent("[Vorn] Feedback")}&body=${encodeURIComponent(FEEDBACK_TEMPLATE)}`;
}
