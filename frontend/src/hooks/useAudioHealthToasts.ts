import { useCallback } from "react";
import { realtimeApi } from "../bridge/api/realtimeApi";
import { useToast } from "../components/ui/toast/toastContext";
import { useTranslation } from "../i18n/useTranslation";
import { LINUX_TEXTS, type Text } from "../lib/listen/listenModel";
import { useBridgeListener } from "./useBridgeListener";

/** One toast for each report of the native capture that it hears nothing or has stopped. */
export function useAudioHealthToasts(): void {
  const { t } = useTranslation();
  const tx = useCallback((text: Text) => t(text[0], text[1], text[2]), [t]);
  const toast = useToast();
  useBridgeListener(realtimeApi.onSystemAudioNoSignal, () => toast.warning(tx(LINUX_TEXTS.systemNoSignal), 9000));
  useBridgeListener(realtimeApi.onSystemAudioCaptureDied, () =>
    toast.error(tx(["errors", "listen_system_audio_capture_died", "System audio capture stopped unexpectedly. Please restart Listen — if this keeps happening, try a different audio output device."]), 9000));
  useBridgeListener(realtimeApi.onMicNoSignal, () =>
    toast.warning(tx(["errors", "listen_mic_no_signal", "No microphone audio detected yet. Check that your microphone is connected and enabled, then try again."]), 9000));
  useBridgeListener(realtimeApi.onMicCaptureFailed, () => toast.error(tx(LINUX_TEXTS.micCaptureFailed), 9000));
}
