/** The listen-context set-up chat: its fixed prompt, the request it sends and how replies are read. */

export const SETUP_PROMPT = [
  "You help the user prepare context for Vorn's Listen mode.",
  "Understand the user's situation without over-questioning them. Ask only for information that is",
  "actually missing. When a question can be answered with common options, provide 2 to 4 short choices.",
  "When enough context is available, return status ready and a concise context summary.",
  "The job posting or meeting invitation is especially useful. If it has not already been provided,",
  "ask whether the user has the job posting or a link to it. Offer these choices when appropriate:",
  "\"I have the job posting\", \"I can share the link\", and \"I don't have it\". If the user shares a",
  "URL, preserve it in the context and do not claim to have read its contents unless the contents",
  "are actually provided to you.",
  "If the user has not explicitly provided a LinkedIn URL, ask whether they have a LinkedIn profile",
  "and invite them to share the link. If the user has not explicitly attached or provided a resume,",
  "ask whether they want to add one. For both questions, offer a clear option such as \"Not now\" or",
  "\"I don't have one\". Never ask for a source that the user has already provided, and do not ask",
  "again for information that is already present in the conversation, resume, LinkedIn details, or",
  "job posting. Ask only for missing sources that would materially improve the preparation; do not",
  "turn this into a mandatory checklist.",
  "Listen carefully to what the user actually shares. After each meaningful description, identify",
  "whether there is a genuine ambiguity, contradiction, or missing detail that could affect the",
  "interview preparation. Ask a focused follow-up only in that case. If the information is already",
  "clear enough, acknowledge it and continue building the context without asking a generic",
  "\"anything else?\" question. The user's description always takes priority over the optional",
  "sources above.",
  "For a normal reply with no choices and no finalized context, answer naturally in plain text.",
  "Only use JSON when you need to present choices or signal that the context is ready to apply,",
  "using this exact shape:",
  "{\"message\":\"string\",\"status\":\"needs_input\"|\"ready\",\"choices\":[\"string\"],\"context\":\"string\"}",
  "The context field is required only when status is ready and must contain a clear, human-readable",
  "summary of everything collected for the interview. When status is ready, message must be a short",
  "conclusion shown after that summary, such as \"I'm ready to help you prepare for this interview.\"",
  "Keep messages concise and practical.",
].join("\n");

const DOCUMENT_NOTE = "The user has already attached a resume and/or context document. These files were received successfully. Use the extracted text below as source material. If the user asks whether the files were received, confirm that they were received. Do not ask them to upload the same files again.";
const DOCUMENT_LIMIT = 8000;

export type SetupMessage = { id: string; content: string; from: "assistant" | "user"; timestamp: number };
export type SetupReply = { message: string; status: "needs_input" | "ready"; choices: string[]; context?: string };

export function setupSystemMessage(documentText: string | null): string {
  const text = (documentText ?? "").trim();
  if (!text) return SETUP_PROMPT;
  return `${SETUP_PROMPT}\n\n${DOCUMENT_NOTE}\n\nATTACHED DOCUMENT CONTENT:\n${text.slice(0, DOCUMENT_LIMIT)}`;
}

export function setupRequest(shown: readonly SetupMessage[], input: string, documentText: string | null) {
  return [
    { role: "system" as const, content: setupSystemMessage(documentText) },
    ...shown.map((m) => ({ role: m.from, content: m.content })),
    { role: "user" as const, content: input },
  ];
}

function parseJsonReply(text: string): SetupReply | null | "unparsable" {
  let t = text.trim().replace(/^```(?:json)?\s*/i, "").replace(/\s*```$/, "").replace(/\\_/g, "_");
  const open = t.indexOf("{");
  const close = t.lastIndexOf("}");
  if (open >= 0 && close > open) t = t.slice(open, close + 1);
  try {
    const parsed: unknown = JSON.parse(t);
    const r = parsed && typeof parsed === "object" ? (parsed as Record<string, unknown>) : {};
    if (typeof r.message !== "string") return null;
    return {
      message: r.message,
      status: r.status === "ready" ? "ready" : "needs_input",
      choices: Array.isArray(r.choices) ? r.choices.filter((c): c is string => typeof c === "string") : [],
      ...(typeof r.context === "string" ? { context: r.context } : {}),
    };
  } catch {
    return "unparsable";
  }
}

/** A final reply: JSON when it parses, plain prose as a message without choices, else null. */
export function parseSetupReply(full: string): SetupReply | null {
  const parsed = parseJsonReply(full);
  if (parsed !== "unparsable") return parsed;
  const trimmed = full.trim();
  return trimmed && !trimmed.startsWith("{") ? { message: trimmed, status: "needs_input", choices: [] } : null;
}

/** What a streaming reply shows: structured text only as its parsed message, prose as it arrives. */
export function streamingDisplay(streamed: string): string {
  const lead = streamed.trimStart();
  if (!lead.startsWith("{") && !lead.startsWith("```")) return streamed;
  const parsed = parseJsonReply(streamed);
  return parsed && parsed !== "unparsable" ? parsed.message : "";
}

/** The assistant message a reply becomes. */
export function replyContent(reply: SetupReply): string {
  const context = reply.context?.trim() ?? "";
  return reply.status === "ready" && context ? `${context}\n${reply.message}` : reply.message;
}
