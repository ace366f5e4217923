import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { noteDraftKey, readItem } from "../../../lib/storage";
import { flushPendingSaves } from "./pendingSaves";
import { useAutoSave, type SaveState } from "./useAutoSave";

let saves: string[] = [];
let failing = false;
const shown = (): SaveState | undefined => document.querySelector("output")?.textContent as SaveState | undefined;
const KEY = noteDraftKey("n1");

function Editor({ text }: { text: string }) {
  const state = useAutoSave(async () => {
    if (failing) throw new Error("disk full");
    saves.push(text);
  }, [text], 1000, { key: KEY, value: () => ({ title: "t", content: text }) });
  return <output>{state}</output>;
}

const settle = () => act(async () => {
  await Promise.resolve();
  await Promise.resolve();
});

beforeEach(() => {
  vi.useFakeTimers();
  saves = [];
  failing = false;
  localStorage.clear();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("useAutoSave", () => {
  it("a burst of edits gives one save of the last one, a second after it", async () => {
    const view = render(<Editor text="a" />);
    expect(shown()).toBe("saved");
    for (const text of ["ab", "abc", "abcd"]) {
      view.rerender(<Editor text={text} />);
      act(() => void vi.advanceTimersByTime(900));
    }
    expect(saves).toEqual([]);
    expect(shown()).toBe("saving");
    act(() => void vi.advanceTimersByTime(100));
    await settle();
    expect(saves).toEqual(["abcd"]);
    expect(shown()).toBe("saved");
  });

  it.each([
    ["the view goes", (view: ReturnType<typeof render>) => view.unmount()],
    ["the page is hidden", () => window.dispatchEvent(new Event("pagehide"))],
    ["a window is about to close", () => void flushPendingSaves()],
  ])("a pending edit is saved at once when %s", async (_, trigger) => {
    const view = render(<Editor text="a" />);
    view.rerender(<Editor text="last edit" />);
    act(() => trigger(view));
    await settle();
    expect(saves).toEqual(["last edit"]);
  });

  it("a failed save keeps a draft and says so; the next success drops it", async () => {
    failing = true;
    const view = render(<Editor text="a" />);
    view.rerender(<Editor text="kept" />);
    act(() => void vi.advanceTimersByTime(1000));
    await settle();
    expect(shown()).toBe("error");
    expect(JSON.parse(readItem(KEY)!)).toEqual({ title: "t", content: "kept" });

    failing = false;
    view.rerender(<Editor text="kept!" />);
    act(() => void vi.advanceTimersByTime(1000));
    await settle();
    expect(saves).toEqual(["kept!"]);
    expect(readItem(KEY)).toBeNull();
    expect(shown()).toBe("saved");
  });

  // A page whose web process ends gets no pagehide and no unmount: only what web storage holds is left.
  it("an edit waits in the draft from the moment it is made until a save of it succeeds", async () => {
    const view = render(<Editor text="a" />);
    expect(readItem(KEY)).toBeNull();
    view.rerender(<Editor text="typed" />);
    expect(JSON.parse(readItem(KEY)!)).toEqual({ title: "t", content: "typed" });
    act(() => void vi.advanceTimersByTime(1000));
    await settle();
    expect(saves).toEqual(["typed"]);
    expect(readItem(KEY)).toBeNull();
  });

  it("an edit made while a save runs keeps the draft after that save", async () => {
    let finish = () => {};
    function SlowEditor({ text }: { text: string }) {
      useAutoSave(() => new Promise<void>((ok) => {
        finish = () => {
          saves.push(text);
          ok();
        };
      }), [text], 1000, { key: KEY, value: () => ({ title: "t", content: text }) });
      return null;
    }
    const view = render(<SlowEditor text="a" />);
    view.rerender(<SlowEditor text="first" />);
    act(() => void vi.advanceTimersByTime(1000));
    await settle();  // the save of "first" runs
    view.rerender(<SlowEditor text="second" />);
    await act(async () => finish());
    await settle();
    expect(saves).toEqual(["first"]);
    expect(JSON.parse(readItem(KEY)!)).toEqual({ title: "t", content: "second" });
  });

  it("nothing is saved when nothing changed", async () => {
    const view = render(<Editor text="a" />);
    view.unmount();
    await flushPendingSaves();
    expect(saves).toEqual([]);
  });
});
