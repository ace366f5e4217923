import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { deliver, listen } from "../bridge/bridge";
import { useBridgeListener } from "./useBridgeListener";

const heard: unknown[] = [];
function Listener() {
  useBridgeListener<unknown>((h) => listen("notes:created", (e) => h(e.payload)), (p) => heard.push(p));
  return null;
}
afterEach(cleanup);

describe("useBridgeListener", () => {
  it("a component gone before registration resolved leaves no listener behind", async () => {
    const view = render(<Listener />);
    view.unmount();
    await new Promise((r) => setTimeout(r, 0));
    deliver({ event: "notes:created", payload: 1, target: null });
    expect(heard).toEqual([]);
  });

  it("hears events while mounted and none after", async () => {
    const view = render(<Listener />);
    await new Promise((r) => setTimeout(r, 0));
    deliver({ event: "notes:created", payload: 2, target: "main" });
    view.unmount();
    deliver({ event: "notes:created", payload: 3, target: null });
    expect(heard).toEqual([2]);
  });
});
