/** Fixed tables of the Listen view and the mapping of native failures to the texts the user sees. */

export const TRANSLATION_TARGETS: readonly { code: string; name: string }[] = [
  { code: "fr", name: "Français" }, { code: "en", name: "English" }, { code: "es", name: "Español" },
  { code: "de", name: "Deutsch" }, { code: "it", name: "Italiano" }, { code: "pt", name: "Português" },
  { code: "ja", name: "日本語" }, { code: "zh", name: "中文" }, { code: "hi", name: "हिन्दी" }, { code: "fa", name: "فارسی" },
];

export const targetName = (code: string | null | undefined) =>
  TRANSLATION_TARGETS.find((t) => t.code === code)?.name ?? code ?? "";

export type CaptureMode = "free" | "interview";
export const captureModeOf = (audioSource: string): CaptureMode => (audioSource === "system" ? "interview" : "free");
export const CAPTURE_MODES = {
  free: { audioSource: "mic", contextMode: "general" },
  interview: { audioSource: "system", contextMode: "interview" },
} as const;

/** A text with its localisation key: [namespace, key, English]. */
export type Text = readonly [string, string, string];

export function mapListenStartError(message: string | null | undefined): Text {
  const m = message ?? "";
  if (m.includes("system_audio_start_failed")) return ["errors", "listen_system_audio_failed", "System audio couldn't start. Check permissions then retry."];
  if (m.includes("mic_capture_start_failed")) return ["errors", "listen_mic_capture_failed", "Couldn't start the microphone. Check permissions then retry."];
  if (m.includes("already_listening")) return ["errors", "listen_already_active", "Listen is already active."];
  return ["errors", "listen_start_failed", "Failed to start Listen."];
}

const NETWORK = /network|fetch failed|timeout|timed out|econnrefused|enotfound|failed to fetch/i;

export function mapListenAnswerError(message: unknown): Text {
  if (typeof message === "string" && NETWORK.test(message)) return ["errors", "network_unreachable", "Unable to connect right now. Check your internet connection."];
  return ["errors", "listen_answer_error", "An error occurred during the response."];
}

const AUTH = /unauthorized|auth|not authenticated|forbidden|permission denied/i;
export const SIGNIN_REQUIRED: Text = ["errors", "listen_signin_required", "You need to be signed in before using Listen."];
export const START_GENERIC: Text = ["errors", "listen_start_generic_failure", "Failed to start Listen. Please try again."];
export const startFailureText = (message: string): Text => (AUTH.test(message) ? SIGNIN_REQUIRED : START_GENERIC);

/** Debug override of the audio source, read once per view. */
export function parseAudioSourceOverride(raw: string | null): string | null {
  const v = (raw ?? "").trim().toLowerCase();
  return v === "system" || v === "mic" || v === "mix" ? v : null;
}

/**
 * The correction the setting needs, or null. On Linux the native side captures the monitor source, so
 * "system" is a valid source there; only "mix" (not offered by the view) falls back to the microphone.
 */
export function audioSourceCorrection(setting: string, override: string | null): string | null {
  if (override) return setting !== override ? override : null;
  return setting === "mix" ? "mic" : null;
}

export const LEVEL_BARS = 128;
export const BAR_SHAPES = Array.from({ length: LEVEL_BARS }, (_, u) => ({
  floor: 0.12 + 0.28 * Math.abs(Math.sin(0.7 * u + 1.3)),
  peak: 0.55 + 0.45 * Math.abs(Math.sin(2.4 * u)),
}));
export const smoothLevel = (level: number, value: number) => level * 0.3 + value * 0.7;
export const displayIntensity = (level: number, active: boolean) => (active ? Math.min(1, Math.sqrt(level) * 3) : 0);
/** The style property of the meter that carries the displayed intensity to its bars. */
export const LEVEL_PROPERTY = "--level-intensity";
/** Each bar's vertical scale, min(1, max(floor, intensity × peak)), with the intensity read from LEVEL_PROPERTY. */
export const BAR_TRANSFORMS = BAR_SHAPES.map(({ floor, peak }) => `scaleY(clamp(${floor}, calc(var(${LEVEL_PROPERTY}, 0) * ${peak}), 1))`);

// Linux wording: there is no System Settings pane; the desktop's sound or privacy settings apply.
export const LINUX_TEXTS = {
  micPermission: ["errors", "listen_mic_permission_required_linux",
    "Microphone access is required. Allow Vorn to use the microphone in your desktop's privacy or sound settings, then retry."],
  systemNoSignal: ["errors", "listen_system_audio_no_signal_linux",
    "No system audio detected yet. If this keeps happening, check that sound is playing on your output device and that its monitor source is enabled in your sound settings."],
  noMicrophone: ["errors", "listen_no_microphone_linux",
    "Listen cannot start: no microphone is available. The sound server offers no input source, or no sound server is running."],
  useSystemAudio: ["errors", "listen_use_system_audio", "Use system audio"],
  micCaptureFailed: ["errors", "listen_mic_capture_died_linux",
    "Microphone capture stopped unexpectedly. Please restart Listen — if this keeps happening, check your microphone in your sound settings."],
} satisfies Record<string, Text>;
