import { Check } from "lucide-react";
import { useState } from "react";
import { permissionsApi } from "../../../bridge/api/permissionsApi";
import { useTranslation } from "../../../i18n/useTranslation";
import { trackEvent } from "../../../lib/analytics";
import { logger } from "../../../lib/logger";
import { cn } from "../../ui/cn";

type Tone = "info" | "success" | "error";
type Message = { tone: Tone; text: string };

export const REFRESH_AFTER_REQUEST_MS = 800;

const DEVICE_TEXTS = {
  "device-not-found": ["microphone_not_found", "No microphone detected. Connect a microphone, then retry."],
  "device-unavailable": ["microphone_unavailable", "Microphone detected but unavailable. Close any app using it, then retry."],
} as const;
const isDeviceProblem = (s: string | null): s is keyof typeof DEVICE_TEXTS => s === "device-not-found" || s === "device-unavailable";

// "restricted" from the native side: the sound server has no input source, or no sound server answers.
const NO_INPUT = "No microphone is available: the sound server offers no input source, or no sound server is running. You can go on without one; Listen will need a microphone or the system audio.";
const NO_SETTINGS = "No sound settings program was found. Check that a microphone is connected and not muted, and that PipeWire or PulseAudio is running, then refresh.";

const TONES: Record<Tone, string> = { info: "text-white/60", success: "text-emerald-300", error: "text-rose-300" };

/** The one real permission on Linux: a usable microphone. */
export function MicrophoneRow({ status, refresh }: { status: string | null; refresh(): Promise<void> }) {
  const { t, tc } = useTranslation();
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<Message | null>(null);
  const granted = status === "granted";

  const request = async () => {
    setBusy(true);
    setMessage({ tone: "info", text: t("permissions", "requesting_microphone", "Requesting microphone access...") });
    trackEvent("permissions.request_microphone");
    try {
      const answer = await permissionsApi.requestMicrophone();
      if (answer.granted) {
        setMessage({ tone: "success", text: t("permissions", "microphone_request_sent", "Microphone request sent successfully.") });
      } else {
        trackEvent("permissions.microphone_request_failed", { reason: answer.reason ?? "unknown" });
        if (isDeviceProblem(answer.reason)) {
          const [key, fallback] = DEVICE_TEXTS[answer.reason];
          setMessage({ tone: "error", text: tc(key, fallback) });
          return;
        }
        try {
          const opened = await permissionsApi.openSettings("microphone");
          setMessage(opened
            ? { tone: "info", text: t("permissions", "microphone_settings_opened", "Sound settings opened: check that a microphone is selected and not muted.") }
            : { tone: "error", text: t("permissions", "microphone_no_settings", NO_SETTINGS) });
        } catch {
          setMessage({ tone: "error", text: t("permissions", "microphone_settings_failed", "Could not open the sound settings. Please try again.") });
        }
      }
      setTimeout(() => void refresh(), REFRESH_AFTER_REQUEST_MS);
    } catch (error) {
      logger.error("❌ microphone request error:", { error });
      setMessage({ tone: "error", text: t("permissions", "microphone_request_failed", "Microphone request failed. Please try again.") });
    } finally {
      setBusy(false);
    }
  };

  const deviceText = isDeviceProblem(status) ? DEVICE_TEXTS[status] : null;
  const deviceLine: Message | null = (!granted && message)
    || (deviceText && { tone: "error", text: tc(deviceText[0], deviceText[1]) })
    || (status === "restricted" ? { tone: "error", text: t("permissions", "no_input_source", NO_INPUT) } : null);
  const cta = status === "device-not-found" ? tc("microphone_retry_detection", "Retry detection")
    : status === "device-unavailable" ? tc("microphone_retry", "Retry microphone")
    : t("permissions", "allow_microphone", "Allow Microphone");

  return (
    <section data-testid="permission-microphone" data-status={status ?? "unknown"} className="flex items-start justify-between gap-4 rounded-xl border border-white/10 bg-white/[0.04] p-4">
      <div className="flex min-w-0 flex-col gap-1">
        <h2 className="flex items-center gap-1.5 text-sm font-semibold">
          {t("permissions", "microphone_title", "Microphone Permission")}
          {granted && <Check className="size-4 text-emerald-400" aria-label="granted" />}
        </h2>
        <p className="text-xs leading-relaxed text-white/70">{tc("microphone_connected_required", "A microphone must be connected and enabled to continue.")}</p>
        {deviceLine && <p data-testid="permission-microphone-status" className={cn("text-xs", TONES[deviceLine.tone])}>{deviceLine.text}</p>}
      </div>
      <button
        type="button"
        data-testid="permission-microphone-button"
        disabled={granted || busy}
        onClick={() => void request()}
        className="shrink-0 rounded-lg bg-white px-3 py-1.5 text-xs font-semibold text-black hover:bg-white/90 disabled:bg-white/20 disabled:text-white/70"
      >
        {granted ? t("permissions", "granted", "✓ Granted") : busy ? t("permissions", "requesting", "Requesting...") : cta}
      </button>
    </section>
  );
}
