import { describe, expect, it } from "vitest";
import { mapChatError, mapVisionError } from "./chatErrors";

const key = (text: readonly string[]) => `${text[0]}.${text[1]}`;

describe("error texts of the chats", () => {
  it.each([
    ["CLAUDE_RATE_LIMITED: too many requests (429)", "errors.claude_rate_limited", "errors.claude_rate_limited"],
    ["  claude_unauthorized ", "errors.claude_unauthorized", "errors.claude_unauthorized"],
    ["CLAUDE_REQUEST_REJECTED (400)", "errors.claude_request_rejected", "errors.claude_request_rejected"],
    ["CLAUDE_UNAVAILABLE: overloaded (529)", "errors.claude_unavailable", "errors.claude_unavailable"],
    ["UNAUTHORIZED (401)", "errors.session_expired", "errors.session_expired"],
    // The Claude code is found before the plain one it contains.
    ["backend said claude_unauthorized (401)", "errors.claude_unauthorized", "errors.claude_unauthorized"],
    ["request timed out after 30 s", "errors.network_unreachable", "errors.network_unreachable"],
    ["Failed to fetch", "errors.network_unreachable", "errors.network_unreachable"],
    ["connect ECONNREFUSED 127.0.0.1:443", "errors.network_unreachable", "errors.network_unreachable"],
    ["Screen capture permission denied", "errors.text_send_failed", "errors.vision_screen_access_denied"],
    ["Not authenticated", "errors.text_send_failed", "errors.vision_analysis_error"],
    ["", "errors.text_send_failed", "errors.vision_analysis_error"],
  ])("%j → chat %s, vision %s", (message, chat, vision) => {
    expect(key(mapChatError(message))).toBe(chat);
    expect(key(mapVisionError(new Error(message)))).toBe(vision);
  });

  it("gives the English text as the fallback of each key", () => {
    expect(mapChatError("CLAUDE_RATE_LIMITED: slow down (429)")[2]).toBe("Claude is temporarily rate limited. Please try again shortly.");
    expect(mapVisionError({ message: "not allowed" })[2]).toBe("Screen access denied. Check permissions then retry.");
  });
});
