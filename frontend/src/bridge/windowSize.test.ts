import { beforeEach, describe, expect, it, vi } from "vitest";
import { setTransport } from "./bridge";
import { createMockTransport, type MockTransport } from "./mockTransport";
import { liveResize, resizeHeight, resizeWindow } from "./windowSize";

let mock: MockTransport;
const sizes = () => mock.calls.filter((c) => c.cmd === "plugin:window|set_size").map((c) => [c.args.width, c.args.height, c.args.unit]);

beforeEach(() => {
  mock = createMockTransport("listen");
  setTransport(mock);
  mock.answer("plugin:window|scale_factor", 2);
});

describe("window-size helpers", () => {
  it("run queued resizes in call order in physical pixels, keeping the missing dimension", async () => {
    let physical = { width: 800, height: 600 };
    mock.answer("plugin:window|inner_size", () => physical);
    mock.answer("plugin:window|set_size", (a: Record<string, unknown>) => ((physical = { width: Number(a.width), height: Number(a.height) }), null));
    await Promise.all([resizeWindow(300.4, 200), resizeHeight(250)]);
    expect(sizes()).toEqual([[601, 400, "physical"], [601, 500, "physical"]]);
  });

  it("log a resize that never settles and carry on with the next", async () => {
    vi.useFakeTimers();
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    mock.answer("plugin:window|inner_size", { width: 100, height: 100 });
    const done = resizeWindow(500, 500);
    await vi.advanceTimersByTimeAsync(1000);
    await done;
    vi.useRealTimers();
    expect(error.mock.calls.some((c) => String(c[0]).includes("❌ Window resize did not settle in time"))).toBe(true);
    mock.fail("plugin:window|inner_size", "gone");
    await resizeWindow(1, 1);
    expect(error.mock.calls.some((c) => String(c[0]).includes("❌ Failed to resize window:"))).toBe(true);
  });

  it("live resize sets the size at once", async () => {
    await liveResize(100, 50);
    expect(sizes()).toEqual([[200, 100, "physical"]]);
  });
});
