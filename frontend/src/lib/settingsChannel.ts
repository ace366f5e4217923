/** The one owner of the settings broadcast channel shared by every window. */
export const SETTINGS_CHANNEL = "vorn-settings-sync";

export type ShortcutFields = Record<string, string>;
export type SettingsMessage =
  | { type: "language-change"; language: string }
  | { type: "listen-speed-mode-change"; listenSpeedMode: string }
  | { type: "shortcuts-change"; shortcuts: ShortcutFields };

/** Opens, posts and closes; a channel failure is ignored. */
export function postSettingsMessage(message: SettingsMessage): void {
  try {
    const channel = new BroadcastChannel(SETTINGS_CHANNEL);
    channel.postMessage(message);
    channel.close();
  } catch {
    // no channel: other windows catch up through storage events
  }
}

export function parseSettingsMessage(data: unknown): SettingsMessage | null {
  if (!data || typeof data !== "object") return null;
  const m = data as Record<string, unknown>;
  if (m.type === "language-change" && typeof m.language === "string") return { type: m.type, language: m.language };
  if (m.type === "listen-speed-mode-change" && typeof m.listenSpeedMode === "string") {
    return { type: m.type, listenSpeedMode: m.listenSpeedMode };
  }
  if (m.type === "shortcuts-change" && m.shortcuts && typeof m.shortcuts === "object") {
    const shortcuts: ShortcutFields = {};
    for (const [k, v] of Object.entries(m.shortcuts as Record<string, unknown>)) if (typeof v === "string") shortcuts[k] = v;
    return { type: m.type, shortcuts };
  }
  return null;
}

/** Listens until the returned function is called. */
export function onSettingsMessage(handler: (message: SettingsMessage) => void): () => void {
  let channel: BroadcastChannel;
  try {
    channel = new BroadcastChannel(SETTINGS_CHANNEL);
  } catch {
    return () => {};
  }
  channel.onmessage = (e: MessageEvent<unknown>) => {
    const message = parseSettingsMessage(e.data);
    if (message) handler(message);
  };
  return () => channel.close();
}
