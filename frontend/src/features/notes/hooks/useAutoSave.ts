import { useCallback, useEffect, useRef, useState } from "react";
import { removeItem, writeItem, type StorageKey } from "../../../lib/storage";
import { registerFlush } from "./pendingSaves";

export type SaveState = "saved" | "saving" | "error";
/**
 * Where the edits wait in web storage from the edit until a save of them succeeds: a page whose web process
 * ends between an edit and its save (no `pagehide` then) finds them there when it loads again.
 */
export type DraftSlot = { key: StorageKey; value: () => unknown };

const same = (a: readonly unknown[], b: readonly unknown[]) => a.length === b.length && a.every((v, i) => Object.is(v, b[i]));

/**
 * Saves `save` once the dependencies have been quiet for `delay` ms. A pending save is never dropped: it runs
 * when the view goes, on `pagehide`, and before a window closes (`flushPendingSaves`); until a save of the
 * latest edits succeeds they stay in the draft slot. A view that starts from a kept draft passes `startPending` and saves it
 * at once.
 */
export function useAutoSave(save: () => Promise<unknown>, dependencies: readonly unknown[], delay = 1000, draft?: DraftSlot,
  startPending = false): SaveState {
  // The dependencies as of the last save that succeeded, and of the last one that failed.
  const [saved, setSaved] = useState<readonly unknown[] | null>(startPending ? null : dependencies);
  const [failed, setFailed] = useState<readonly unknown[] | null>(null);
  const latest = useRef({ save, draft, dependencies });
  const pending = useRef(startPending);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const running = useRef<Promise<void>>(Promise.resolve());
  const mounted = useRef(true);
  const first = useRef(true);

  useEffect(() => {
    latest.current = { save, draft, dependencies };
  });

  const run = useCallback((): Promise<void> => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
    if (!pending.current) return running.current;
    pending.current = false;
    // Saves run one after the other, so an older one never lands after a newer one.
    running.current = running.current.then(async () => {
      const { save: current, draft: slot, dependencies: deps } = latest.current;
      try {
        await current();
        // Edits made while this save ran wait for the next one, in the slot.
        if (slot && !pending.current) removeItem(slot.key);
        if (mounted.current) setSaved(deps);
      } catch {
        if (slot) writeItem(slot.key, JSON.stringify(slot.value()));
        if (mounted.current) setFailed(deps);
      }
    });
    return running.current;
  }, []);

  useEffect(() => {
    if (first.current && !startPending) {
      first.current = false;
      return;
    }
    first.current = false;
    pending.current = true;
    const slot = latest.current.draft;
    if (slot) writeItem(slot.key, JSON.stringify(slot.value()));
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => void run(), delay);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, dependencies);

  useEffect(() => {
    mounted.current = true;
    const onPageHide = () => void run();
    window.addEventListener("pagehide", onPageHide);
    const unregister = registerFlush(run);
    return () => {
      mounted.current = false;
      window.removeEventListener("pagehide", onPageHide);
      unregister();
      void run();
    };
  }, [run]);

  if (failed && same(failed, dependencies)) return "error";
  return saved && same(saved, dependencies) ? "saved" : "saving";
}
