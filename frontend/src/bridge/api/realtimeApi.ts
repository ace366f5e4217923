import { invoke, listen } from "../bridge";

export type ListenContext = Record<string, unknown>;

const on = <T>(name: string) => (handler: (payload: T) => void) => listen<T>(name, (e) => handler(e.payload));

export const realtimeApi = {
  startSession: (token: string, context?: ListenContext, audioSource?: string) =>
    invoke<null>("start_realtime_session", { token, context, audioSource }),
  stopSession: () => invoke<null>("stop_realtime_session"),
  pause: () => invoke<null>("pause_realtime_session"),
  resume: () => invoke<null>("resume_realtime_session"),
  sendAudioChunk: (audioBase64: string) => invoke<null>("send_audio_chunk", { audioBase64 }),
  setListenContext: (context: ListenContext) => invoke<null>("set_listen_context", { context }),
  getListenContext: () => invoke<ListenContext | null>("get_listen_context"),
  clearListenContext: () => invoke<null>("clear_listen_context"),
  updateListenContext: (context: ListenContext) => invoke<null>("update_listen_context", { context }),
  setPreferredLanguage: (language: string) => invoke<null>("set_preferred_language", { language }),
  getRecentTranscript: () => invoke<string[]>("get_recent_transcript"),
  onConnected: on<unknown>("realtime:connected"),
  onDisconnected: on<unknown>("realtime:disconnected"),
  onMicLevel: on<number>("realtime:mic-level"),
  onSystemAudioNoSignal: on<unknown>("realtime:system-audio-no-signal"),
  onSystemAudioCaptureDied: on<unknown>("realtime:system-audio-capture-died"),
  onMicNoSignal: on<unknown>("realtime:mic-no-signal"),
  onMicCaptureFailed: on<unknown>("realtime:mic-capture-failed"),
  onTranscriptFinal: on<{ text: string }>("realtime:transcript-final"),
  onQuestionPromoted: on<{ question: string }>("realtime:question-promoted"),
  onAnswerStart: on<{ question: string }>("realtime:answer-start"),
  onAnswerChunk: on<{ accumulated: string }>("realtime:answer-chunk"),
  onAnswerEnd: on<{ answer: string; question: string }>("realtime:answer-end"),
  onAnswerInterrupted: on<unknown>("realtime:answer-interrupted"),
  onAnswerError: on<string>("realtime:answer-error"),
  onDebugMetrics: on<Record<string, unknown>>("realtime:debug-metrics"),
};
