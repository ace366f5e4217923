import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AskLiveDemo } from "./AskLiveDemo";

const demo = () => screen.getByTestId("demo-ask");

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("the Ask demonstration", () => {
  it("says done for as long as its whole answer is shown", async () => {
    render(<AskLiveDemo />);
    // Tick by tick to the end of the answer: it is done the tick its last character shows.
    let before = "";
    for (let elapsed = 0; demo().dataset.phase !== "done"; elapsed += 16) {
      expect(elapsed).toBeLessThan(10_000);
      before = demo().textContent ?? "";
      await act(() => vi.advanceTimersByTimeAsync(16));
    }
    const whole = demo().textContent ?? "";
    expect(whole.length).toBeGreaterThan(before.length);
    // It holds the whole answer, still done, until it starts over with nothing shown.
    await act(() => vi.advanceTimersByTimeAsync(2_800));
    expect(demo().dataset.phase).toBe("done");
    expect(demo().textContent).toBe(whole);
    await act(() => vi.advanceTimersByTimeAsync(200));
    expect(demo().dataset.phase).toBe("typing");
    expect(demo().textContent).toBe("");
  });
});
