import { invoke, listenWindow } from "../bridge";

export type ChatMessage = { role: "system" | "user" | "assistant"; content: string };
export type ChatEnd = {
  success: boolean;
  error?: string;
  usage?: { total_tokens?: number };
  model?: string;
  provider?: string;
};

export const chatApi = {
  streamChat: (messages: ChatMessage[], token: string, model?: string, feature?: string) =>
    invoke<null>("stream_chat", { messages, token, model, feature }),
  streamClaudeChat: (messages: ChatMessage[], token: string, model?: string, feature?: string) =>
    invoke<null>("stream_claude_chat", { messages, token, model, feature }),
  streamVisionChat: (prompt: string, imageData: string, token: string, maxTokens?: number) =>
    invoke<null>("stream_vision_chat", { prompt, imageData, token, maxTokens }),
  // Stream events are addressed to the invoking window, hence window listens.
  onChunk: (handler: (piece: string) => void) => listenWindow<string>("text-chat-chunk", (e) => handler(e.payload)),
  onEnd: (handler: (end: ChatEnd) => void) => listenWindow<ChatEnd>("text-chat-end", (e) => handler(e.payload)),
};

export const captureApi = {
  captureScreen: () => invoke<string>("capture_screen"),
};
