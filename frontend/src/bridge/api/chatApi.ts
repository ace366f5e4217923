import { invoke } from "../bridge";
import { onWindowEvent, type ChatEnd } from "../events";

export type ChatMessage = { role: "system" | "user" | "assistant"; content: string };
export type { ChatEnd };

export const chatApi = {
  streamChat: (messages: ChatMessage[], token: string, model?: string, feature?: string) =>
    invoke<null>("stream_chat", { messages, token, model, feature }),
  streamClaudeChat: (messages: ChatMessage[], token: string, model?: string, feature?: string) =>
    invoke<null>("stream_claude_chat", { messages, token, model, feature }),
  streamVisionChat: (prompt: string, imageData: string, token: string, maxTokens?: number) =>
    invoke<null>("stream_vision_chat", { prompt, imageData, token, maxTokens }),
  // Stream events are addressed to the invoking window, hence window listens.
  onChunk: (handler: (piece: string) => void) => onWindowEvent("text-chat-chunk", handler),
  onEnd: (handler: (end: ChatEnd) => void) => onWindowEvent("text-chat-end", handler),
};

export const captureApi = {
  captureScreen: () => invoke<string>("capture_screen"),
};
