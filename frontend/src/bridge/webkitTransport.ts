import { failureMessage } from "../lib/failure";
import { type Transport } from "./transport";

type Handler = { postMessage(text: string): Promise<unknown> };

/** The app's transport: the `vorn` script message handler with reply. */
export function createWebkitTransport(handler: Handler): Transport {
  return {
    async invoke<T>(cmd: string, args: Record<string, unknown>): Promise<T> {
      let reply: unknown;
      try {
        reply = await handler.postMessage(JSON.stringify({ cmd, args }));
      } catch (reason) {
        throw failureMessage(reason);
      }
      if (typeof reply !== "string") return (reply ?? null) as T;
      if (reply === "") return null as T;
      try {
        return JSON.parse(reply) as T;
      } catch {
        throw `invalid reply to ${cmd}`;
      }
    },
  };
}
