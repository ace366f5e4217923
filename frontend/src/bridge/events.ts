import { toPageConversation, type PageConversation } from "../lib/conversations";
import { toNote, toSelection, type Note, type NoteSelection } from "../features/notes/model/note";
import { emit, emitTo, listen, listenWindow, type Unlisten } from "./bridge";

type Parsed<T> = T | undefined;
const record = (v: unknown): Record<string, unknown> | undefined => (typeof v === "object" && v !== null ? (v as Record<string, unknown>) : undefined);
const text = (v: unknown) => (typeof v === "string" ? v : null);
const nothing = (): null => null;

export type RailState = { isListening: boolean; translationEnabled: boolean; translateTargetLanguage: string | null };
export type TranslateAction = { type: "disable" } | { type: "select"; language: string };
export type DockZone = { windowType: string | null; inZone: boolean; dragEnded: boolean };
export type WindowVisibility = { window: string; visible: boolean };
export type TranscriptLine = { text: string; isFinal: boolean };
export type AnswerEnd = { answer: string; question: string };
export type ChatEnd = { success: boolean; error?: string; usage?: { total_tokens?: number }; model?: string; provider?: string };

const count = (p: unknown): Parsed<{ count: number }> => {
  const n = record(p)?.count;
  return { count: typeof n === "number" && Number.isFinite(n) ? n : 0 };
};
const chatEnd = (p: unknown): Parsed<ChatEnd> => {
  const r = record(p);
  if (!r) return undefined;
  const end: ChatEnd = { success: r.success === true };
  for (const key of ["error", "model", "provider"] as const) {
    const value = text(r[key]);
    if (value !== null) end[key] = value;
  }
  const usage = record(r.usage);
  if (usage) end.usage = typeof usage.total_tokens === "number" && Number.isFinite(usage.total_tokens) ? { total_tokens: usage.total_tokens } : {};
  return end;
};

export type UpdateProgress = { percent: number | null };
export type NotchNotification = { message: string; notifType: "success" | "error" | "warning" | "info"; durationMs: number };
const NOTCH_TYPES = ["success", "error", "warning", "info"] as const;
// However long a sender asks for, a bubble covers the top of the screen for a bounded time.
const NOTCH_DURATION_MS = { fallback: 4000, min: 500, max: 15000 };

const notchNotification = (p: unknown): Parsed<NotchNotification> => {
  const r = record(p);
  const message = text(r?.message);
  if (message === null) return undefined;
  const type = NOTCH_TYPES.find((t) => t === r?.notifType) ?? "info";
  const asked = r?.durationMs;
  const duration = typeof asked === "number" && Number.isFinite(asked) && asked >= 0 ? asked : NOTCH_DURATION_MS.fallback;
  return { message, notifType: type, durationMs: Math.min(NOTCH_DURATION_MS.max, Math.max(NOTCH_DURATION_MS.min, duration)) };
};

const question = (p: unknown): Parsed<{ question: string }> => ({ question: text(record(p)?.question) ?? "" });

/**
 * Every event a page listens to or sends between pages, with the parser of its payload. A payload the
 * parser refuses (undefined) never reaches a handler.
 */
export const EVENTS = {
  "listen:close-requested": nothing,
  "listen:resized": nothing,
  "listen:rail-state": (p: unknown): Parsed<RailState> => {
    const r = record(p) ?? {};
    return { isListening: r.isListening === true, translationEnabled: r.translationEnabled === true, translateTargetLanguage: text(r.translateTargetLanguage) };
  },
  "listenrail:translate-action": (p: unknown): Parsed<TranslateAction> => {
    const r = record(p);
    if (r?.type === "disable") return { type: "disable" };
    const language = text(r?.language);
    return r?.type === "select" && language ? { type: "select", language } : undefined;
  },
  "listenrail:context-visibility": (p: unknown): Parsed<{ visible: boolean }> => ({ visible: record(p)?.visible === true }),
  "listenrail:open-content": (p: unknown): Parsed<{ content: string | null }> => ({ content: text(record(p)?.content) }),
  "listencontext:cleared": nothing,
  "tutorial:restart": nothing,
  "permissions:onboarding-complete": nothing,
  "update:found": nothing,
  "update:onboarding-complete": nothing,
  "auth:callback-success": nothing,
  "auth:callback-error": (p: unknown): Parsed<string> => text(p) ?? text(record(p)?.message) ?? "",
  "auth:signed-out": nothing,
  // Without a known length the download reports no percentage.
  "update:progress": (p: unknown): Parsed<UpdateProgress> => {
    const percent = record(p)?.percent;
    return { percent: typeof percent === "number" && Number.isFinite(percent) ? Math.min(100, Math.max(0, percent)) : null };
  },
  "update:ready": nothing,
  "dock-zone-changed": (p: unknown): Parsed<DockZone> => {
    const r = record(p) ?? {};
    return { windowType: text(r.windowType), inZone: r.inZone === true, dragEnded: r.dragEnded === true };
  },
  "conversationhistory:show": (p: unknown): Parsed<string | null> => text(p) || null,
  "conversationhistory:selected": (p: unknown): Parsed<PageConversation> => (record(p) ? toPageConversation(p) : undefined),
  "theme-sync": (p: unknown): Parsed<Record<string, unknown>> => record(p),
  "toggle-background-opacity": nothing,
  "adjust-background-opacity": (p: unknown): Parsed<number> => (typeof p === "number" && Number.isFinite(p) ? p : undefined),
  "window-visibility-changed": (p: unknown): Parsed<WindowVisibility> => {
    const r = record(p);
    const window = text(r?.window);
    return window === null ? undefined : { window, visible: r?.visible === true };
  },
  "realtime:connected": nothing,
  "realtime:disconnected": nothing,
  "realtime:mic-level": (p: unknown): Parsed<number> => (typeof p === "number" && Number.isFinite(p) ? p : undefined),
  "realtime:system-audio-no-signal": nothing,
  "realtime:system-audio-capture-died": nothing,
  "realtime:mic-no-signal": nothing,
  "realtime:mic-capture-failed": nothing,
  "realtime:transcript-final": (p: unknown): Parsed<TranscriptLine> => {
    const r = record(p);
    const line = text(r?.text);
    return line === null ? undefined : { text: line, isFinal: r?.isFinal !== false };
  },
  "realtime:question-promoted": question,
  "realtime:answer-start": question,
  // The newest text of the streamed answer, whole.
  "realtime:answer-chunk": (p: unknown): Parsed<{ accumulated: string }> => {
    const accumulated = text(record(p)?.accumulated);
    return accumulated === null ? undefined : { accumulated };
  },
  "realtime:answer-end": (p: unknown): Parsed<AnswerEnd> => {
    const r = record(p);
    return { answer: text(r?.answer) ?? "", question: text(r?.question) ?? "" };
  },
  "realtime:answer-interrupted": nothing,
  "notes:created": (p: unknown): Parsed<Note> => toNote(p),
  "notes:updated": (p: unknown): Parsed<Note> => toNote(p),
  "notes:deleted": (p: unknown): Parsed<{ id: string }> => {
    const id = text(record(p)?.id);
    return id ? { id } : undefined;
  },
  "notes:cleared": nothing,
  "notes:cleanup": count,
  // Between the notes window and its rail: the set of notes chosen.
  "notesrail:select": (p: unknown): Parsed<{ selection: NoteSelection }> => {
    const selection = toSelection(p);
    return selection ? { selection } : undefined;
  },
  "notes:selection-state": (p: unknown): Parsed<{ selection: NoteSelection }> => {
    const selection = toSelection(p);
    return selection ? { selection } : undefined;
  },
  "notch:notification": notchNotification,
  // A chat stream's pieces and its end, addressed to the window that asked.
  "text-chat-chunk": (p: unknown): Parsed<string> => text(p) ?? undefined,
  "text-chat-end": chatEnd,
  "conversations:created": (p: unknown): Parsed<Record<string, unknown> & { id: string }> => {
    const r = record(p);
    const id = text(r?.id);
    return r && id ? { ...r, id } : undefined;
  },
  "conversations:updated": (p: unknown): Parsed<{ conversationId: string }> => {
    const conversationId = text(record(p)?.conversationId);
    return conversationId ? { conversationId } : undefined;
  },
  "conversations:deleted": (p: unknown): Parsed<{ id: string }> => {
    const id = text(record(p)?.id);
    return id ? { id } : undefined;
  },
  "conversations:cleanup": count,
  "realtime:answer-error": (p: unknown): Parsed<string> => text(p) ?? text(record(p)?.message) ?? "",
} satisfies Record<string, (raw: unknown) => unknown>;

export type EventName = keyof typeof EVENTS;
export type EventPayload<N extends EventName> = Exclude<ReturnType<(typeof EVENTS)[N]>, undefined>;

function subscribe<N extends EventName>(scope: typeof listen, name: N, handler: (payload: EventPayload<N>) => void): Promise<Unlisten> {
  const parse = EVENTS[name] as (raw: unknown) => EventPayload<N> | undefined;
  return scope(name, (e) => {
    const payload = parse(e.payload);
    if (payload !== undefined) handler(payload);
  });
}

/** `name` from any window, the native side's broadcasts included. */
export const onEvent = <N extends EventName>(name: N, handler: (payload: EventPayload<N>) => void) => subscribe(listen, name, handler);
/** `name` only when addressed to this window. */
export const onWindowEvent = <N extends EventName>(name: N, handler: (payload: EventPayload<N>) => void) => subscribe(listenWindow, name, handler);
/** Sends `name` to every window. */
export const sendEvent = <N extends EventName>(name: N, payload: EventPayload<N>) => emit(name, payload ?? undefined);
/** Sends `name` to one window. */
export const sendEventTo = <N extends EventName>(target: string, name: N, payload: EventPayload<N>) => emitTo(target, name, payload ?? undefined);
