import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ListenLiveDemo } from "./ListenLiveDemo";

const phase = () => screen.getByTestId("demo-listen").dataset.phase;

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("the Listen demonstration", () => {
  it("listens for a second, types the question, then answers", async () => {
    render(<ListenLiveDemo />);
    expect(phase()).toBe("listening");
    await act(() => vi.advanceTimersByTimeAsync(999));
    expect(phase()).toBe("listening");
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(phase()).toBe("question");
    // Two characters every 16 ms.
    await act(() => vi.advanceTimersByTimeAsync(16 * 3));
    expect(screen.getByTestId("demo-listen").textContent).toContain("Alors");
    // The rest of the 60-character question, then 350 ms: the answer starts before the second is out.
    await act(() => vi.advanceTimersByTimeAsync(1_000 - 16 * 3));
    expect(phase()).toBe("answering");
  });

  it("answers its two questions in turn, its card never taller than its area", async () => {
    render(<ListenLiveDemo />);
    const card = () => screen.getByTestId("demo-listen").firstElementChild as HTMLElement;
    // The question of each answer at its fullest, over four cycles (the first may be in the fallback language, read
    // before the language pack), and the tallest the card was.
    const answered: string[] = [];
    let tallest = 0;
    for (let elapsed = 0; answered.length < 4; elapsed += 16) {
      expect(elapsed).toBeLessThan(80_000);
      await act(() => vi.advanceTimersByTimeAsync(16));
      tallest = Math.max(tallest, parseFloat(card().style.height));
      const question = card().querySelector("p")?.textContent ?? "";
      if (phase() === "done" && answered.at(-1) !== question) answered.push(question);
    }
    expect(answered[2]).not.toBe(answered[1]);
    expect(answered[3]).toBe(answered[1]);
    expect(tallest).toBeLessThanOrEqual(100);
  });

  it("leaving mid-answer stops every timer at once", async () => {
    const view = render(<ListenLiveDemo />);
    await act(() => vi.advanceTimersByTimeAsync(2_500));
    expect(vi.getTimerCount()).toBeGreaterThan(0);
    view.unmount();
    expect(vi.getTimerCount()).toBe(0);
  });

  it("the still form runs no timer", () => {
    render(<ListenLiveDemo still />);
    expect(phase()).toBe("done");
    expect(vi.getTimerCount()).toBe(0);
  });
});
