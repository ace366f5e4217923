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
