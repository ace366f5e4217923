import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setTransport } from "../bridge/bridge";
import { createMockTransport, type MockTransport } from "../bridge/mockTransport";
import { useDockDrag } from "./useDockDrag";

let mock: MockTransport;
function Card() {
  const dragging = useDockDrag("listen");
  return (
    <div className="draggable-area" data-testid="bar" data-dragging={dragging}>
      <span>title</span>
      <button type="button" className="no-drag" data-testid="close">x</button>
    </div>
  );
}
const dockCalls = () => mock.calls.filter((c) => c.cmd.startsWith("dock_")).map((c) => [c.cmd, c.args]);
const frame = () => act(() => new Promise((r) => setTimeout(r, 40)));

beforeEach(() => {
  mock = createMockTransport("listen");
  setTransport(mock);
});
afterEach(cleanup);

describe("dock drag", () => {
  it("starts on the drag area, sends one move per frame with the newest position, and ends where it is released", async () => {
    render(<Card />);
    fireEvent.mouseDown(screen.getByText("title"), { button: 0, screenX: 10, screenY: 20 });
    expect(screen.getByTestId("bar").dataset.dragging).toBe("true");
    fireEvent.mouseMove(document, { screenX: 11, screenY: 21 });
    fireEvent.mouseMove(document, { screenX: 12, screenY: 22 });
    fireEvent.mouseMove(document, { screenX: 13, screenY: 23 });
    await frame();
    fireEvent.mouseMove(document, { screenX: 14, screenY: 24 });
    fireEvent.mouseUp(document, { screenX: 15, screenY: 25 });
    await frame();
    expect(dockCalls()).toEqual([
      ["dock_drag_start", { window: "listen", mouseX: 10, mouseY: 20 }],
      ["dock_drag_move", { window: "listen", mouseX: 13, mouseY: 23 }],
      ["dock_drag_move", { window: "listen", mouseX: 15, mouseY: 25 }],
      ["dock_drag_end", { window: "listen" }],
    ]);
    expect(screen.getByTestId("bar").dataset.dragging).toBe("false");
  });

  it.each([
    ["a no-drag control", "close", 0],
    ["a right button press", "bar", 2],
  ])("ignores %s", async (_label, testId, button) => {
    render(<Card />);
    fireEvent.mouseDown(screen.getByTestId(testId), { button });
    fireEvent.mouseMove(document, { screenX: 5, screenY: 5 });
    fireEvent.mouseUp(document);
    await frame();
    expect(dockCalls()).toEqual([]);
  });
});
