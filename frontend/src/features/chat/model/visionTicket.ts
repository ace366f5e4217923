/**
 * Keeps double triggers (showing the window, auto mode, refresh) from starting parallel screen analyses:
 * a ticket in session storage that survives a reload of the page, and a 5 s lock between starts.
 */

export type TicketStorage = { get(key: string): string | null; set(key: string, value: string): void };

export const TICKET_KEY = "vision-active-ticket";
export const LOCK_KEY = "vision-lock-timestamp";
export const COMPLETED = "COMPLETED";
export const LOCK_MS = 5000;
/** A ticket older than this is taken as left behind by a page that went away mid-analysis. */
export const TICKET_EXPIRY_MS = 15000;

/** Takes a ticket unless one is held, this page is busy, or the last start is too recent. */
export function claimTicket(storage: TicketStorage, busy: boolean, now = Date.now()): string | null {
  const held = storage.get(TICKET_KEY);
  if (held && held !== COMPLETED) return null;
  if (busy) return null;
  const last = Number(storage.get(LOCK_KEY));
  if (Number.isFinite(last) && last > 0 && now - last < LOCK_MS) return null;
  const ticket = `${Math.random().toString(36).slice(2)}-${now}`;
  storage.set(TICKET_KEY, ticket);
  storage.set(LOCK_KEY, String(now));
  return ticket;
}

/** Gives the ticket back, when it is still the current one. */
export function releaseTicket(storage: TicketStorage, ticket: string): void {
  if (storage.get(TICKET_KEY) === ticket) storage.set(TICKET_KEY, COMPLETED);
}

export const requestKey = (now = Date.now()) => `api-call-vision-${Math.random().toString(36).slice(2, 9).padEnd(7, "0")}-${now}`;
