import { failureMessage } from "./failure";
import { sanitizeData, sanitizeText } from "./sanitize";

export const LOG_LEVELS = { ERROR: 0, WARN: 1, INFO: 2, DEBUG: 3, TRACE: 4 } as const;
export type LogLevelName = keyof typeof LOG_LEVELS;
export type LogEntry = {
  timestamp: string;
  level: LogLevelName;
  message: string;
  context?: unknown;
  error?: unknown;
};

const MAX_ENTRIES = 1000;
const SLOW_MS = 1000;

function asContext(context: unknown): Record<string, unknown> | undefined {
  if (context === undefined) return undefined;
  if (context && typeof context === "object" && !Array.isArray(context) && Object.getPrototypeOf(context) === Object.prototype) {
    return context as Record<string, unknown>;
  }
  return { data: context };
}

const describe = (context: unknown): string =>
  Object.entries(context as Record<string, unknown>).map(([key, value]) => `${key}: ${failureMessage(value)}`).join(", ");

class PageLogger {
  private level: number = LOG_LEVELS.TRACE;
  private entries: LogEntry[] = [];
  private last: { key: string; count: number } | null = null;

  private write(level: LogLevelName, message: string, context?: unknown, error?: unknown): void {
    if (LOG_LEVELS[level] > this.level) return;
    const entry: LogEntry = { timestamp: new Date().toISOString(), level, message: sanitizeText(String(message)) };
    const ctx = asContext(context);
    if (ctx) entry.context = sanitizeData(ctx);
    if (error !== undefined) entry.error = sanitizeData(error);
    this.entries.push(entry);
    if (this.entries.length > MAX_ENTRIES) this.entries.splice(0, this.entries.length - MAX_ENTRIES);
    this.print(entry);
  }

  // One line of text: a console that shows only text (the app's, in its log) gets every detail, and a
  // failure object its message.
  private print(entry: LogEntry): void {
    const details = [entry.context && describe(entry.context), entry.error !== undefined && `error: ${failureMessage(entry.error)}`]
      .filter(Boolean).join(", ");
    const line = `[${entry.timestamp}] ${entry.level}: ${entry.message}${details ? ` (${details})` : ""}`;
    const key = `${entry.level}|${entry.message}`;
    this.last = this.last?.key === key ? { key, count: this.last.count + 1 } : { key, count: 1 };
    const out = entry.level === "ERROR" ? console.error : entry.level === "WARN" ? console.warn
      : entry.level === "INFO" ? console.log : entry.level === "DEBUG" ? (console.debug ?? console.log) : (console.trace ?? console.log);
    out.call(console, line);
    if (this.last.count % 10 === 0) out.call(console, `(x${this.last.count}) duplicate logs suppressed`);
  }

  error = (message: string, context?: unknown, error?: unknown) => this.write("ERROR", message, context, error);
  warn = (message: string, context?: unknown) => this.write("WARN", message, context);
  info = (message: string, context?: unknown) => this.write("INFO", message, context);
  debug = (message: string, context?: unknown) => this.write("DEBUG", message, context);
  trace = (message: string, context?: unknown) => this.write("TRACE", message, context);
  perf = (name: string, ms: number, context?: unknown) => {
    const text = `${name} completed in ${ms.toFixed(2)}ms`;
    if (ms > SLOW_MS) this.warn(`Slow operation: ${text}`, context);
    else this.debug(text, context);
  };
  getRecentLogs = (count = 100): LogEntry[] => this.entries.slice(-count);
  exportLogs = (): string => JSON.stringify(this.entries, null, 2);
  clearLogs = (): void => {
    this.entries = [];
  };
  setLogLevel = (level: LogLevelName): void => {
    this.level = LOG_LEVELS[level];
    this.info(`Log level changed to ${level}`);
  };
}

export const logger = new PageLogger();

/** A rejection handler for what the user need not see: the failure goes to the log under `what`. */
export const logFailure = (what: string) => (error: unknown) => logger.error(`❌ ${what}: ${failureMessage(error)}`);
