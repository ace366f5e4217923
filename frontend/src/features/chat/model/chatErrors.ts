import type { Text } from "../../../lib/listen/listenModel";
import { failureMessage } from "../../../lib/failure";

// The native error texts carry a code, optionally ": message", then " (status)".
const CODES: readonly (readonly [string, Text])[] = [
  ["CLAUDE_UNAUTHORIZED", ["errors", "claude_unauthorized", "Claude authentication failed. Please try again."]],
  ["CLAUDE_RATE_LIMITED", ["errors", "claude_rate_limited", "Claude is temporarily rate limited. Please try again shortly."]],
  ["CLAUDE_REQUEST_REJECTED", ["errors", "claude_request_rejected", "Claude could not process this request. Please try again."]],
  ["CLAUDE_UNAVAILABLE", ["errors", "claude_unavailable", "Claude is temporarily unavailable. Please try again."]],
  ["UNAUTHORIZED", ["errors", "session_expired", "Your session has expired. Please sign in again."]],
];

/** Linux wording: the desktop's privacy settings stand where other systems have a Screen Recording pane. */
export const SCREEN_PERMISSION_TEXT: Text = ["errors", "vision_screen_permission_required_linux",
  "Screen capture access is required. Allow Vorn to capture the screen in your desktop's privacy settings, then retry."];

const NETWORK = /network|fetch failed|timeout|timed out|econnrefused|enotfound|failed to fetch/i;
const PERMISSION = /permission|not allowed|denied/i;

const NETWORK_TEXT: Text = ["errors", "network_unreachable", "Unable to connect right now. Check your internet connection."];
const SEND_FAILED: Text = ["errors", "text_send_failed", "Error sending the message."];
const SCREEN_DENIED: Text = ["errors", "vision_screen_access_denied", "Screen access denied. Check permissions then retry."];
const ANALYSIS_FAILED: Text = ["errors", "vision_analysis_error", "An error occurred while analyzing the screen."];

function codeText(message: string): Text | null {
  const exact = CODES.find(([code]) => code === message) ?? CODES.find(([code]) => code === message.trim().toUpperCase());
  if (exact) return exact[1];
  const upper = message.toUpperCase();
  return CODES.find(([code]) => upper.includes(code))?.[1] ?? null;
}

/** The text shown for a failed chat request (Ask, Vision follow-ups). */
export function mapChatError(error: unknown): Text {
  const message = failureMessage(error);
  return codeText(message) ?? (NETWORK.test(message) ? NETWORK_TEXT : SEND_FAILED);
}

/** The text shown for a failed screen analysis. */
export function mapVisionError(error: unknown): Text {
  const message = failureMessage(error);
  const known = codeText(message);
  if (known) return known;
  if (NETWORK.test(message)) return NETWORK_TEXT;
  return PERMISSION.test(message) ? SCREEN_DENIED : ANALYSIS_FAILED;
}
