import { useCallback, useEffect, useSyncExternalStore } from "react";
import { logFailure } from "../lib/logger";
import { onSettingsMessage } from "../lib/settingsChannel";
import { STORAGE_KEYS } from "../lib/storage";
import { useSettingsStore } from "../stores/settingsStore";
import { applyDirection, isSupportedLanguage, storedLanguage } from "./languages";
import { isPackLoaded, loadLanguagePack, onPackLoaded, translate } from "./translate";

let packVersion = 0;
onPackLoaded(() => packVersion++);
const subscribePacks = (notify: () => void) => onPackLoaded(notify);
const readPackVersion = () => packVersion;

/** Texts of the interface language, following changes made in any window. */
export function useTranslation() {
  const stored = useSettingsStore((s) => s.appLanguage);
  const setAppLanguage = useSettingsStore((s) => s.setAppLanguage);
  const packs = useSyncExternalStore(subscribePacks, readPackVersion);

  useEffect(() => {
    const adopt = (language: unknown) => {
      if (typeof language !== "string" || language === useSettingsStore.getState().appLanguage) return;
      setAppLanguage(language);
    };
    const onStorage = (e: StorageEvent) => {
      if (e.key === STORAGE_KEYS.settings && e.newValue) adopt(storedLanguage());
    };
    window.addEventListener("storage", onStorage);
    const stop = onSettingsMessage((m) => m.type === "language-change" && adopt(m.language));
    // A change another window made while this page was starting, before it listened, is caught up now.
    adopt(storedLanguage());
    return () => {
      window.removeEventListener("storage", onStorage);
      stop();
    };
  }, [setAppLanguage]);

  // Another window's change is adopted into the store itself, so the store's value is always the effective one.
  const language = isSupportedLanguage(stored) ? stored : "fr";

  useEffect(() => applyDirection(language), [language]);
  useEffect(() => {
    // A pack that fails to load leaves French in place; the next change of language tries again.
    if (!isPackLoaded(language)) loadLanguagePack(language).catch(logFailure(`Failed to load the ${language} texts`));
  }, [language]);

  // eslint-disable-next-line react-hooks/exhaustive-deps
  const t = useCallback((namespace: string, key: string, defaultText?: string) => translate(language, namespace, key, defaultText), [language, packs]);
  const tc = useCallback((key: string, defaultText?: string) => t("common", key, defaultText), [t]);
  return { t, tc, language };
}
