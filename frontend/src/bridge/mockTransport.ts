import { failureMessage } from "../lib/failure";
import { NATIVE_COMMANDS } from "./commandNames";
import { isShellOperationAllowed, notAllowedText, notFoundText, parseShellOperation } from "./shellPermissions";
import { installDispatcher, ONE_WINDOW_EVENTS, type CommandArgs, type EventEnvelope, type Transport } from "./transport";

/** Scripted answer: a value, or a function of the arguments; a thrown value becomes the failure text. */
export type MockAnswer = unknown | ((args: CommandArgs) => unknown);

export type MockTransport = Transport & {
  readonly label: string;
  readonly calls: { cmd: string; args: CommandArgs }[];
  answer(cmd: string, answer: MockAnswer): void;
  fail(cmd: string, message: string): void;
  /** An event from the "native side": reaches the pages of this origin as the shell's event facility delivers it. */
  emitNative(event: string, payload?: unknown, target?: string | null): void;
};

const EVENT_CHANNEL = "vorn-mock-events";
const known = new Set(NATIVE_COMMANDS);

type Geometry = { width: number; height: number; x: number; y: number; scale: number; visible: boolean };

function makeFail(message: string) {
  return () => {
    throw message;
  };
}

/**
 * The transport of Chromium tests: refuses what the app would refuse, with the same texts, scripts native
 * answers, and carries events between pages of one origin over a broadcast channel.
 */
export function createMockTransport(label: string, target: Window = window): MockTransport {
  const answers = new Map<string, MockAnswer>();
  const calls: { cmd: string; args: CommandArgs }[] = [];
  const geometry: Geometry = { width: 800, height: 600, x: 0, y: 0, scale: 1, visible: true };
  const channel = typeof BroadcastChannel === "function" ? new BroadcastChannel(EVENT_CHANNEL) : null;
  installDispatcher(target);

  // As the shell does: every page gets every event, but a chat stream's only in the window that asked.
  const dispatchHere = (envelope: EventEnvelope) => {
    const elsewhere = envelope.target !== null && envelope.target !== label;
    if (!(elsewhere && ONE_WINDOW_EVENTS.has(envelope.event))) target.__vornDispatch?.(envelope);
  };
  const send = (envelope: EventEnvelope) => {
    channel?.postMessage(envelope);
    dispatchHere(envelope);
  };
  channel?.addEventListener("message", (e: MessageEvent<EventEnvelope>) => dispatchHere(e.data));

  const monitor = () => ({ name: "mock", size: { width: 1920, height: 1080 }, position: { x: 0, y: 0 }, scaleFactor: 1 });
  const windowOps: Record<string, (args: CommandArgs) => unknown> = {
    inner_size: () => ({ width: geometry.width * geometry.scale, height: geometry.height * geometry.scale }),
    outer_size: () => ({ width: geometry.width * geometry.scale, height: geometry.height * geometry.scale }),
    inner_position: () => ({ x: geometry.x, y: geometry.y }),
    outer_position: () => ({ x: geometry.x, y: geometry.y }),
    scale_factor: () => geometry.scale,
    set_size: (a) => {
      const physical = a.unit === "physical";
      geometry.width = Number(a.width) / (physical ? geometry.scale : 1);
      geometry.height = Number(a.height) / (physical ? geometry.scale : 1);
      return null;
    },
    set_position: (a) => ((geometry.x = Number(a.x)), (geometry.y = Number(a.y)), null),
    current_monitor: monitor,
    primary_monitor: monitor,
    show: () => ((geometry.visible = true), null),
    hide: () => ((geometry.visible = false), null),
    is_visible: () => geometry.visible,
    center: () => null,
  };

  async function run(cmd: string, args: CommandArgs): Promise<unknown> {
    const shell = parseShellOperation(cmd);
    if (shell ? !isShellOperationAllowed(cmd, label, args.label) : !known.has(cmd)) {
      throw shell ? notAllowedText(cmd) : notFoundText(cmd);
    }
    const scripted = answers.get(cmd);
    if (scripted !== undefined) return typeof scripted === "function" ? (scripted as (a: CommandArgs) => unknown)(args) : scripted;
    if (!shell) return null;
    if (shell.group === "event" && shell.op === "emit") {
      send({ event: String(args.event), payload: args.payload, target: null });
      return null;
    }
    if (shell.group === "event" && shell.op === "emit_to") {
      send({ event: String(args.event), payload: args.payload, target: String(args.target) });
      return null;
    }
    if (shell.group === "window") return windowOps[shell.op]?.(args) ?? null;
    return null;
  }

  return {
    label,
    calls,
    async invoke<T>(cmd: string, args: CommandArgs): Promise<T> {
      calls.push({ cmd, args });
      try {
        // Round-trip through JSON like the real wire, so tests see what the native side would.
        const result = await run(cmd, JSON.parse(JSON.stringify(args)) as CommandArgs);
        return (result === undefined ? null : JSON.parse(JSON.stringify(result))) as T;
      } catch (reason) {
        throw failureMessage(reason);
      }
    },
    answer: (cmd, answer) => answers.set(cmd, answer),
    fail: (cmd, message) => answers.set(cmd, makeFail(message)),
    emitNative: (event, payload, to = null) => send({ event, payload, target: to }),
  };
}

declare global {
  interface Window {
    __vornMock?: MockTransport;
    /** Answers a test driver sets before the page's scripts run. */
    __vornMockAnswers?: Record<string, unknown>;
    /** Events the "native side" sends once a command has answered, as another window of the app would. */
    __vornMockFollowUps?: Record<string, { event: string; payload?: unknown }[]>;
    __vornBridge?: Pick<typeof import("./bridge"), "invoke" | "listen" | "listenWindow" | "emit" | "emitTo">;
  }
}

/** Installs the mock for this page and exposes it to test drivers as `window.__vornMock`. */
export function installMockTransport(): MockTransport {
  if (window.__vornMock) return window.__vornMock;
  const mock = createMockTransport(typeof window.__vornWindowLabel === "string" ? window.__vornWindowLabel : "main");
  const answers = window.__vornMockAnswers ?? {};
  for (const [cmd, answer] of Object.entries(answers)) mock.answer(cmd, answer);
  for (const [cmd, events] of Object.entries(window.__vornMockFollowUps ?? {})) {
    mock.answer(cmd, () => {
      setTimeout(() => events.forEach(({ event, payload }) => mock.emitNative(event, payload)));
      return answers[cmd] ?? null;
    });
  }
  window.__vornMock = mock;
  // Test drivers reach the page's own fan-out through the same functions the views use.
  void import("./bridge").then((b) => {
    window.__vornBridge = { invoke: b.invoke, listen: b.listen, listenWindow: b.listenWindow, emit: b.emit, emitTo: b.emitTo };
  });
  return mock;
}
