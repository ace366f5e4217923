/** Shell operations a page may call ("plugin:GROUP|OP"); anything else is refused. Mirrors the native table. */
const GRANTED: Record<string, readonly string[]> = {
  window: [
    "activity_name", "available_monitors", "current_monitor", "cursor_position", "get_all_windows",
    "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated",
    "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable",
    "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position", "outer_size",
    "primary_monitor", "scale_factor", "scene_identifier", "theme", "title",
    "center", "hide", "show", "set_position", "set_size", "start_dragging",
  ],
  webview: ["get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"],
  event: ["listen", "unlisten", "emit", "emit_to"],
  app: ["version", "name", "identifier", "bundle_type", "shell_version", "register_listener", "remove_listener",
    "supports_multiple_windows"],
  image: ["new", "from_bytes", "from_path", "rgba", "size"],
  menu: ["new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup", "create_default",
    "set_as_app_menu", "set_as_window_menu", "set_as_help_menu_for_nsapp", "set_as_windows_menu_for_nsapp", "text",
    "set_text", "is_enabled", "set_enabled", "set_accelerator", "is_checked", "set_checked", "set_icon"],
  tray: ["new", "get_by_id", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
    "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"],
  path: ["resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute"],
  resources: ["close"],
  dialog: ["open"],
  process: ["restart"],
};

/** Granted only for the caller's own window: the Listen click-through and the settings panel's self-close. */
const OWN_WINDOW_ONLY: readonly string[] = ["set_ignore_cursor_events", "set_focusable", "close"];

export function parseShellOperation(name: string): { group: string; op: string } | null {
  const match = /^plugin:([a-z_-]+)\|([a-z_]+)$/.exec(name);
  return match ? { group: match[1]!, op: match[2]! } : null;
}

/** Whether `name` may run for a page of window `caller`; `targetLabel` is the window the operation acts on. */
export function isShellOperationAllowed(name: string, caller: string, targetLabel?: unknown): boolean {
  const parsed = parseShellOperation(name);
  if (!parsed) return false;
  if (GRANTED[parsed.group]?.includes(parsed.op)) return true;
  return parsed.group === "window" && OWN_WINDOW_ONLY.includes(parsed.op) && (targetLabel ?? caller) === caller;
}

export const notFoundText = (name: string) => `Command ${name} not found`;
export const notAllowedText = (name: string) => `Command ${name} not allowed by ACL`;
