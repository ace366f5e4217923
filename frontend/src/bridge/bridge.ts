import { failureMessage } from "../lib/failure";
import { createWebkitTransport } from "./webkitTransport";
import { EVENT_DOM_NAME, installDispatcher, type CommandArgs, type EventEnvelope, type Transport } from "./transport";

export type BridgeEvent<T = unknown> = { event: string; payload: T; id: number; target: string | null };
export type EventCallback<T = unknown> = (event: BridgeEvent<T>) => void;
export type Unlisten = () => void;

/** "any": hears the events of every window, as the shell delivers them; "window": this window's and broadcasts. */
type Scope = "any" | "window";
type Listener = { callback: EventCallback<never>; scope: Scope };

let transport: Promise<Transport> | null = null;
const listeners = new Map<string, Set<Listener>>();
let nextEventId = 1;
let hubInstalled = false;

function pickTransport(): Promise<Transport> {
  const handler = window.webkit?.messageHandlers?.vorn;
  if (handler) return Promise.resolve(createWebkitTransport(handler));
  // Outside the app (Chromium tests, a plain dev server) the page talks to the scriptable mock.
  return import("./mockTransport").then((m) => m.installMockTransport());
}

/** Replaces the transport; tests use it with a recording or mock transport. */
export function setTransport(next: Transport): void {
  transport = Promise.resolve(next);
}

/** The label the native side gave this page's window. */
export function ownWindowLabel(): string {
  return typeof window.__vornWindowLabel === "string" && window.__vornWindowLabel ? window.__vornWindowLabel : "main";
}

/** Starts the transport early so that events reach the page before its first command. */
export function ensureTransport(): Promise<Transport> {
  transport ??= pickTransport();
  return transport;
}

export async function invoke<T>(cmd: string, args: CommandArgs = {}): Promise<T> {
  const t = await ensureTransport();
  return t.invoke<T>(cmd, withoutUndefined(args));
}

function withoutUndefined(args: CommandArgs): CommandArgs {
  const out: CommandArgs = {};
  for (const [key, value] of Object.entries(args)) if (value !== undefined) out[key] = value;
  return out;
}

function isEnvelope(value: unknown): value is EventEnvelope {
  if (!value || typeof value !== "object") return false;
  const v = value as Record<string, unknown>;
  return typeof v.event === "string" && (v.target === null || v.target === undefined || typeof v.target === "string");
}

/**
 * Fans one envelope the shell delivered to this page out to its listeners. The shell brings a page the
 * events addressed to other windows too (a chat stream's excepted): only listeners of scope "any" hear those.
 */
export function deliver(envelope: unknown): void {
  if (!isEnvelope(envelope)) return;
  const target = envelope.target ?? null;
  const set = listeners.get(envelope.event);
  if (!set || set.size === 0) return;
  const forThisWindow = target === null || target === ownWindowLabel();
  const event: BridgeEvent<unknown> = { event: envelope.event, payload: envelope.payload, id: nextEventId++, target };
  for (const listener of [...set]) {
    if (listener.scope === "window" && !forThisWindow) continue;
    try {
      (listener.callback as EventCallback<unknown>)(event);
    } catch (error) {
      console.error(`listener for ${envelope.event} failed: ${failureMessage(error)}`);
    }
  }
}

function installHub(): void {
  if (hubInstalled) return;
  hubInstalled = true;
  installDispatcher();
  window.addEventListener(EVENT_DOM_NAME, (e) => deliver((e as CustomEvent<unknown>).detail));
}

function subscribe<T>(scope: Scope, name: string, callback: EventCallback<T>): Promise<Unlisten> {
  installHub();
  const listener: Listener = { callback: callback as EventCallback<never>, scope };
  let set = listeners.get(name);
  if (!set) listeners.set(name, (set = new Set()));
  set.add(listener);
  let removed = false;
  return Promise.resolve(() => {
    if (removed) return;
    removed = true;
    listeners.get(name)?.delete(listener);
  });
}

/** Hears `name` whatever window it is addressed to. */
export const listen = <T>(name: string, callback: EventCallback<T>) => subscribe("any", name, callback);

/** Hears `name` when it is broadcast or addressed to this page's window. */
export const listenWindow = <T>(name: string, callback: EventCallback<T>) => subscribe("window", name, callback);

export function emit(event: string, payload?: unknown): Promise<void> {
  return invoke<void>("plugin:event|emit", { event, payload });
}

export function emitTo(target: string, event: string, payload?: unknown): Promise<void> {
  return invoke<void>("plugin:event|emit_to", { target, event, payload });
}

/** A shell operation on this page's own window ("plugin:window|OP"). */
export function windowOperation<T>(op: string, args: CommandArgs = {}): Promise<T> {
  return invoke<T>(`plugin:window|${op}`, { label: ownWindowLabel(), ...args });
}

installHub();
