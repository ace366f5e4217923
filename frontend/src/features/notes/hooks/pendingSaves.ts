/** Every save a view still owes, so that closing a window first waits for them. */
const flushes = new Set<() => Promise<void>>();

export function registerFlush(flush: () => Promise<void>): () => void {
  flushes.add(flush);
  return () => flushes.delete(flush);
}

/** Runs every pending save now and waits for all of them; a failed one has kept its draft. */
export async function flushPendingSaves(): Promise<void> {
  await Promise.allSettled([...flushes].map((flush) => flush()));
}
