import { invoke } from "../bridge";
import { onEvent, type EventName, type EventPayload } from "../events";

export type ListenContext = Record<string, unknown>;

/** The running session as the native side keeps it for a page that loads while it runs. */
export type LiveSession = {
  startedAt: number;
  paused: boolean;
  transcript: { text: string; at: number }[];
  question: string;
  answer: string;
  answering: boolean;
  answers: { question: string; answer: string }[];
};

const on = <N extends EventName>(name: N) => (handler: (payload: EventPayload<N>) => void) => onEvent(name, handler);

export const realtimeApi = {
  startSession: (token: string, context?: ListenContext, audioSource?: string) =>
    invoke<null>("start_realtime_session", { token, context, audioSource }),
  stopSession: () => invoke<null>("stop_realtime_session"),
  pause: () => invoke<null>("pause_realtime_session"),
  resume: () => invoke<null>("resume_realtime_session"),
  sendAudioChunk: (audioBase64: string) => invoke<null>("send_audio_chunk", { audioBase64 }),
  getLiveSession: () => invoke<LiveSession | null>("get_live_session"),
  setListenContext: (context: ListenContext) => invoke<null>("set_listen_context", { context }),
  getListenContext: () => invoke<ListenContext | null>("get_listen_context"),
  clearListenContext: () => invoke<null>("clear_listen_context"),
  updateListenContext: (context: ListenContext) => invoke<null>("update_listen_context", { context }),
  setPreferredLanguage: (language: string) => invoke<null>("set_preferred_language", { language }),
  getRecentTranscript: () => invoke<string[]>("get_recent_transcript"),
  onConnected: on("realtime:connected"),
  onDisconnected: on("realtime:disconnected"),
  onMicLevel: on("realtime:mic-level"),
  onSystemAudioNoSignal: on("realtime:system-audio-no-signal"),
  onSystemAudioCaptureDied: on("realtime:system-audio-capture-died"),
  onMicNoSignal: on("realtime:mic-no-signal"),
  onMicCaptureFailed: on("realtime:mic-capture-failed"),
  onTranscriptFinal: on("realtime:transcript-final"),
  onQuestionPromoted: on("realtime:question-promoted"),
  onAnswerStart: on("realtime:answer-start"),
  onAnswerChunk: on("realtime:answer-chunk"),
  onAnswerEnd: on("realtime:answer-end"),
  onAnswerInterrupted: on("realtime:answer-interrupted"),
  onAnswerError: on("realtime:answer-error"),
};
