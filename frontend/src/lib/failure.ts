import { logger } from "./logger";

/** The text of a failure, whatever was thrown: a string, an Error, an object with a message; "" for nothing. */
export function failureMessage(reason: unknown): string {
  if (typeof reason === "string") return reason;
  if (reason instanceof Error) return reason.message;
  if (reason && typeof reason === "object") {
    const { message } = reason as { message?: unknown };
    return typeof message === "string" ? message : JSON.stringify(reason);
  }
  return reason === undefined || reason === null ? "" : String(reason);
}

/** A rejection handler for what the user need not see: the failure goes to the log under `what`. */
export const logFailure = (what: string) => (error: unknown) => logger.error(`❌ ${what}:`, { error });
