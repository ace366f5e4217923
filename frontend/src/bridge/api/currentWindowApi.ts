import { windowOperation } from "../bridge";

export type Size = { width: number; height: number };
export type Position = { x: number; y: number };
export type Monitor = { name?: string; size: Size; position: Position; scaleFactor?: number };
export type Unit = "physical" | "logical";

/** Shell operations on the page's own window; sizes and positions from queries are physical pixels. */
export const currentWindowApi = {
  innerSize: () => windowOperation<Size>("inner_size"),
  outerSize: () => windowOperation<Size>("outer_size"),
  outerPosition: () => windowOperation<Position>("outer_position"),
  scaleFactor: () => windowOperation<number>("scale_factor"),
  currentMonitor: () => windowOperation<Monitor | null>("current_monitor"),
  primaryMonitor: () => windowOperation<Monitor | null>("primary_monitor"),
  setSize: (size: Size, unit: Unit) => windowOperation<null>("set_size", { ...size, unit }),
  setPosition: (position: Position, unit: Unit) => windowOperation<null>("set_position", { ...position, unit }),
  isVisible: () => windowOperation<boolean>("is_visible"),
  show: () => windowOperation<null>("show"),
  hide: () => windowOperation<null>("hide"),
  center: () => windowOperation<null>("center"),
  startDragging: () => windowOperation<null>("start_dragging"),
  setIgnoreCursorEvents: (ignore: boolean) => windowOperation<null>("set_ignore_cursor_events", { value: ignore }),
  setFocusable: (focusable: boolean) => windowOperation<null>("set_focusable", { value: focusable }),
  close: () => windowOperation<null>("close"),
};
