import { emitTo, invoke } from "../bridge";
import { onEvent, type WindowVisibility } from "../events";

export type Rect = { x: number; y: number; width: number; height: number };
export type { WindowVisibility };
export type WindowFrame = { fromX: number; fromY: number; fromHeight: number; x: number; y: number; width: number; height: number };

const call = (cmd: string) => () => invoke<null>(cmd);

export const windowApi = {
  openListenWindow: call("open_listen_window"),
  closeListenWindow: call("close_listen_window"),
  requestListenWindowClose: () => emitTo("listen", "listen:close-requested"),
  openListenRailWindow: call("open_listen_rail_window"),
  closeListenRailWindow: call("close_listen_rail_window"),
  openListenTranscriptWindow: call("open_listen_transcript_window"),
  closeListenTranscriptWindow: call("close_listen_transcript_window"),
  getListenRailTargetRect: (content: string) => invoke<Rect | null>("get_listen_rail_target_rect", { content }),
  setListenWindowVisible: (visible: boolean) => invoke<null>("set_listen_window_visible", { visible }),
  /** Moves and resizes the caller's own window in one step (the Listen rail's animation). */
  setWindowFrameAtomic: (frame: WindowFrame) => invoke<null>("set_window_frame_atomic", { ...frame }),
  openContextWindow: call("open_context_window"),
  closeContextWindow: call("close_context_window"),
  openInputWindow: call("open_input_window"),
  closeInputWindow: call("close_input_window"),
  openInputHistoryWindow: call("open_input_history_window"),
  closeInputHistoryWindow: call("close_input_history_window"),
  openContextHistoryWindow: call("open_context_history_window"),
  closeContextHistoryWindow: call("close_context_history_window"),
  openPanelWindow: call("open_panel_window"),
  closePanelWindow: call("close_panel_window"),
  openNotesWindow: call("open_notes_window"),
  closeNotesWindow: call("close_notes_window"),
  openNotesRailWindow: call("open_notes_rail_window"),
  openHubBrightnessWindow: (contentCenterY: number) => invoke<null>("open_hub_brightness_window", { contentCenterY }),
  closeHubBrightnessWindow: call("close_hub_brightness_window"),
  openDetachedNoteWindow: (noteId: string, title: string, width?: number, height?: number) =>
    invoke<null>("open_detached_note_window", { noteId, title, width, height }),
  closeDetachedNoteWindow: (noteId: string) => invoke<null>("close_detached_note_window", { noteId }),
  openHelpWindow: call("open_help_window"),
  openAuthWindow: call("open_auth_window"),
  closeAuthWindow: call("close_auth_window"),
  openPermissionsWindow: call("open_permissions_window"),
  closePermissionsWindow: call("close_permissions_window"),
  openUpdateWindow: call("open_update_window"),
  showUpdateWindow: call("show_update_window"),
  closeUpdateWindow: call("close_update_window"),
  applyTransparency: call("apply_transparency"),
  /** Ends the process; a failure is ignored. */
  quit: () => invoke<null>("quit").catch(() => null),
  onWindowVisibilityChanged: (handler: (payload: WindowVisibility) => void) => onEvent("window-visibility-changed", handler),
};
