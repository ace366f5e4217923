import { invoke } from "../bridge";
import { onEvent, type NotchNotification } from "../events";

export type { NotchNotification };

export type DockedWindow = "context" | "input" | "listen";

export const dockApi = {
  getState: () => invoke<Record<DockedWindow, boolean>>("dock_get_state"),
  dragStart: (window: DockedWindow, mouseX: number, mouseY: number) => invoke<null>("dock_drag_start", { window, mouseX, mouseY }),
  dragMove: (window: DockedWindow, mouseX: number, mouseY: number) => invoke<null>("dock_drag_move", { window, mouseX, mouseY }),
  dragEnd: (window: DockedWindow) => invoke<null>("dock_drag_end", { window }),
  reflow: () => invoke<null>("dock_reflow"),
};

export const hudDragApi = {
  dragStart: (mouseX: number, mouseY: number) => invoke<null>("hud_drag_start", { mouseX, mouseY }),
  dragMove: (mouseX: number, mouseY: number) => invoke<null>("hud_drag_move", { mouseX, mouseY }),
  dragEnd: () => invoke<null>("hud_drag_end"),
};

export const notchApi = {
  hasNotch: () => invoke<boolean>("has_notch"),
  showNotification: (n: NotchNotification) => invoke<null>("show_notch_notification", { ...n }),
  setInteractive: (interactive: boolean) => invoke<null>("set_notch_interactive", { interactive }),
  onNotification: (handler: (n: NotchNotification) => void) => onEvent("notch:notification", handler),
};
