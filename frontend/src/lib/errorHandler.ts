import { captureException } from "./analytics";
import { logger } from "./logger";

export type ErrorType = "network" | "permission" | "audio" | "api" | "storage" | "validation" | "unknown";
export type Severity = "low" | "medium" | "high" | "critical";
export type ErrorRecord = {
  id: string;
  type: ErrorType;
  severity: Severity;
  message: string;
  originalError: Error;
  context: Record<string, unknown>;
  timestamp: number;
  stack: string;
};

const MAX_RECORDS = 50;
const MAX_AGE_MS = 3_600_000;
const SIGNS: Record<Severity, string> = { low: "🟡", medium: "🟠", high: "🔴", critical: "💀" };

const randomBase36 = (length: number) => Math.random().toString(36).slice(2, 2 + length).padEnd(length, "0");

/** The page's one record of errors shown by the error toast. */
export class ErrorHandler {
  private records: ErrorRecord[] = [];
  private listeners = new Set<(record: ErrorRecord) => void>();

  constructor(private readonly now: () => number = Date.now) {}

  report(type: ErrorType, severity: Severity, message: string, originalError?: unknown, context: Record<string, unknown> = {}): ErrorRecord {
    const error = originalError instanceof Error ? originalError : new Error("Unknown error");
    const record: ErrorRecord = {
      id: `error_${this.now()}_${randomBase36(9)}`,
      type, severity, message, originalError: error, context,
      timestamp: this.now(),
      stack: error.stack ?? "",
    };
    // Records age out when the record is used, so that nothing wakes the page while it is idle.
    this.prune();
    this.records.unshift(record);
    this.records.length = Math.min(this.records.length, MAX_RECORDS);
    console.groupCollapsed?.(`${SIGNS[severity]} [${type.toUpperCase()}] ${message}`);
    logger.error(message, context, error);
    console.groupEnd?.();
    for (const listener of this.listeners) listener(record);
    try {
      captureException(error, { errorId: record.id, errorType: type, severity, context });
    } catch (reportError) {
      logger.warn("Failed to report to PostHog:", { error: reportError });
    }
    if (severity === "critical") logger.error("Critical error reported:", { id: record.id });
    return record;
  }

  subscribe(listener: (record: ErrorRecord) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  recent(): readonly ErrorRecord[] {
    this.prune();
    return this.records;
  }

  prune(): void {
    const limit = this.now() - MAX_AGE_MS;
    this.records = this.records.filter((r) => r.timestamp >= limit);
  }
}

export const errorHandler = new ErrorHandler();
