import { useCallback, useEffect, useRef, useState } from "react";
import { dockApi } from "../bridge/api/dockApi";
import { realtimeApi } from "../bridge/api/realtimeApi";
import { resizeWidth } from "../bridge/windowSize";
import { useToast } from "../components/ui/toast/toastContext";
import { useTranslation } from "../i18n/useTranslation";
import { trackEvent } from "../lib/analytics";
import { targetName } from "../lib/listen/listenModel";
import { logger } from "../lib/logger";
import { useBridgeListener } from "./useBridgeListener";
import { onEvent, type TranslateAction } from "../bridge/api/pageEventsApi";

const onTranslateAction = (h: (p: TranslateAction) => void) => onEvent("listenrail:translate-action", h);

const WIDTH_ON = 880;
const WIDTH_OFF = 600;

/** Translation of Listen answers, switched from the rail; widens the window while it is on. */
export function useListenTranslation(isListening: boolean) {
  const { t } = useTranslation();
  const toast = useToast();
  const [enabled, setEnabled] = useState(false);
  const [target, setTarget] = useState<string | null>(null);

  const select = useCallback(async (language: string) => {
    setTarget(language);
    setEnabled(true);
    try {
      await realtimeApi.setPreferredLanguage(language);
      toast.success(`${t("listen", "translation_on", "Translation ON")} (${targetName(language)})`);
      trackEvent("listen.translation_toggled", { enabled: true, language });
    } catch (error) {
      logger.error("❌ Failed to apply translation:", { error });
      toast.error(t("listen", "translation_apply_failed", "Unable to apply translation language"));
    }
  }, [t, toast]);

  const disable = useCallback(async () => {
    try {
      await realtimeApi.setPreferredLanguage("auto");
      setEnabled(false);
      setTarget(null);
      trackEvent("listen.translation_toggled", { enabled: false });
      toast.success(t("listen", "translation_off", "Translation OFF"));
    } catch (error) {
      logger.error("❌ Failed to disable translation:", { error });
      toast.error(t("listen", "translation_disable_failed", "Unable to disable translation"));
    }
  }, [t, toast]);

  useBridgeListener(onTranslateAction, (action) => {
    if (action?.type === "select" && typeof action.language === "string") void select(action.language);
    else if (action?.type === "disable") void disable();
  });

  useEffect(() => {
    if (!isListening || !enabled || !target) return;
    realtimeApi.setPreferredLanguage(target).catch((error: unknown) => logger.error("❌ Failed to re-apply translation:", { error }));
  }, [isListening, enabled, target]);

  const firstRender = useRef(true);
  useEffect(() => {
    if (firstRender.current) {
      firstRender.current = false;
      return;
    }
    void resizeWidth(enabled ? WIDTH_ON : WIDTH_OFF).then(() => dockApi.reflow()).catch((error: unknown) => logger.error("❌ dock_reflow failed:", { error }));
  }, [enabled]);
  useEffect(() => () => void resizeWidth(WIDTH_OFF), []);

  return { translationEnabled: enabled, translateTargetLanguage: target, disableTranslation: disable };
}
