import { logger } from "./logger";
import { isSecretKey, sanitizeData } from "./sanitize";

type Properties = Record<string, string | number | boolean | null>;
type Client = {
  capture(event: string, properties?: Properties): unknown;
  captureException(error: unknown, properties?: Record<string, unknown>): unknown;
  reset(): void;
};

const MAX_NAME = 64;
const MAX_PROPERTIES = 16;
const MAX_KEY = 48;
const MAX_STRING = 120;
const DROPPED_KEY_PARTS = ["email", "token", "password", "prompt", "content", "text", "audiobase64", "imagedata"];
const APP_VERSION = "1.1.2";

let client: Client | null = null;

/** Off unless both the project key and the address are build settings. */
export function analyticsConfig(env: Record<string, unknown> = import.meta.env): { key: string; host: string } | null {
  const key = typeof env.VITE_ANALYTICS_KEY === "string" ? env.VITE_ANALYTICS_KEY.trim() : "";
  const host = typeof env.VITE_ANALYTICS_HOST === "string" ? env.VITE_ANALYTICS_HOST.trim() : "";
  return key && host ? { key, host } : null;
}

export function eventName(name: string): string {
  return name.trim().slice(0, MAX_NAME);
}

export function filterProperties(properties: Record<string, unknown> = {}): Properties {
  const out: Properties = {};
  for (const [rawKey, value] of Object.entries(properties).slice(0, MAX_PROPERTIES)) {
    const key = rawKey.trim().slice(0, MAX_KEY);
    if (!key) continue;
    const lower = key.toLowerCase();
    if (DROPPED_KEY_PARTS.some((part) => lower.includes(part))) continue;
    if (value === null || typeof value === "boolean" || typeof value === "number") out[key] = value;
    else if (typeof value === "string") out[key] = value.slice(0, MAX_STRING);
  }
  return out;
}

/** Removes secrets from an outgoing analytics record, whatever the client put in it. */
export function scrubOutgoing<T extends { properties?: Record<string, unknown> }>(record: T): T {
  if (!record.properties) return record;
  const clean: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(record.properties)) {
    if (key.startsWith("$") && !isSecretKey(key)) clean[key] = sanitizeData(value);
    else clean[key] = isSecretKey(key) ? "[REDACTED]" : sanitizeData(value);
  }
  return { ...record, properties: clean };
}

export async function startAnalytics(): Promise<void> {
  // Read where the bundler sees constants, so that a build without analytics leaves the client out.
  if (!import.meta.env.VITE_ANALYTICS_KEY || !import.meta.env.VITE_ANALYTICS_HOST) return;
  const config = analyticsConfig();
  if (!config) return;
  try {
    const { default: posthog } = await import("posthog-js");
    posthog.init(config.key, {
      api_host: config.host,
      person_profiles: "identified_only",
      capture_exceptions: true,
      autocapture: false,
      capture_pageview: false,
      capture_pageleave: false,
      disable_session_recording: true,
      disable_surveys: true,
      disable_external_dependency_loading: true,
      advanced_disable_flags: true,
      before_send: (event) => (event ? scrubOutgoing(event) : event),
      loaded: (instance) => instance.register({ environment: "production", release: APP_VERSION }),
    });
    client = posthog as unknown as Client;
  } catch (error) {
    logger.debug("Telemetry start failed", { error });
  }
}

/** For tests: the client that receives events. */
export function setAnalyticsClient(next: Client | null): void {
  client = next;
}

export function trackEvent(name: string, properties?: Record<string, unknown>): void {
  const event = eventName(name);
  if (!event) return;
  const filtered = filterProperties(properties);
  logger.debug("📊 PRODUCT_TELEMETRY", { event, properties: filtered, at: new Date().toISOString() });
  try {
    client?.capture(event, filtered);
  } catch {
    logger.debug("Telemetry event dropped", { event });
  }
}

export function captureException(error: unknown, properties: Record<string, unknown>): void {
  if (!client) return;
  const clean = sanitizeData(properties) as Record<string, unknown>;
  const err = error instanceof Error ? Object.assign(new Error(String(sanitizeData(error.message))), { name: error.name }) : error;
  client.captureException(err, clean);
}

export function resetAnalytics(): void {
  try {
    client?.reset();
  } catch {
    logger.debug("Telemetry reset failed");
  }
}
