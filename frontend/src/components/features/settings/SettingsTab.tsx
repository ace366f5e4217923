import { Bug, ExternalLink, FileText, Mail, Trash2, Upload } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { appApi } from "../../../bridge/api/appApi";
import { notchApi } from "../../../bridge/api/dockApi";
import { resumeApi } from "../../../bridge/api/resumeApi";
import { LANGUAGE_NAMES } from "../../../i18n/languages";
import { translate } from "../../../i18n/translate";
import { useTranslation } from "../../../i18n/useTranslation";
import { trackEvent } from "../../../lib/analytics";
import { failureMessage } from "../../../lib/failure";
import { logFailure } from "../../../lib/logger";
import { bugReportUrl, feedbackMailUrl, websiteUrl } from "../../../lib/supportLinks";
import { useSettingsStore } from "../../../stores/settingsStore";
import { Switch } from "../../ui/Switch";
import { useToast } from "../../ui/toast/toastContext";
import { BUTTON, DANGER_BUTTON, FIELD, PRIMARY_BUTTON } from "./shared/controls";
import { ResetSection } from "./shared/ResetSection";
import { SettingRow } from "./shared/SettingRow";
import { SettingsSection } from "./shared/SettingsSection";
import { useUpdateFlow } from "./useUpdateFlow";

const AUTO_DELETE: readonly [number, string, string][] = [
  [7, "after_7_days", "After 7 days"],
  [30, "after_30_days", "After 30 days"],
  [90, "after_90_days", "After 3 months"],
  [0, "never_manual", "Never (manual)"],
];

const NOTCH_MODES: readonly [string, string, string][] = [
  ["notch", "notch_notification_mode_notch", "Dynamic Island only"],
  ["inApp", "notch_notification_mode_inapp", "In-app only"],
  ["both", "notch_notification_mode_both", "Both"],
];

const fileNameOf = (v: unknown) => (typeof v === "object" && v !== null && typeof (v as { fileName?: unknown }).fileName === "string" ? (v as { fileName: string }).fileName : null);

/** Whether the screen has a notch, asked once; without an answer it has none. */
function useNotchPresence(): boolean {
  const [hasNotch, setHasNotch] = useState(false);
  useEffect(() => {
    let gone = false;
    notchApi.hasNotch().then((v) => !gone && setHasNotch(v === true), logFailure("Failed to ask for a notch"));
    return () => {
      gone = true;
    };
  }, []);
  return hasNotch;
}

function ResumeSection() {
  const { t } = useTranslation();
  const toast = useToast();
  const [fileName, setFileName] = useState<string | null>(null);
  const [uploading, setUploading] = useState(false);
  const gone = useRef(false);

  useEffect(() => {
    gone.current = false;
    resumeApi.getStatus().then((s) => !gone.current && setFileName(fileNameOf(s)), () => !gone.current && setFileName(null));
    return () => {
      gone.current = true;
    };
  }, []);

  const upload = async () => {
    setUploading(true);
    try {
      const result = await resumeApi.pickAndUpload(t("settings", "resume_dialog_title", "Choose your CV"));
      if (result === null || gone.current) return;
      setFileName(fileNameOf(result) ?? fileNameOf(await resumeApi.getStatus().catch(() => null)));
      toast.success(t("settings", "resume_upload_success", "Resume uploaded."));
    } catch (reason) {
      toast.error(failureMessage(reason) || t("settings", "resume_upload_failed", "Couldn't read that file. Try a different PDF or Word document."));
    } finally {
      if (!gone.current) setUploading(false);
    }
  };

  const remove = async () => {
    try {
      await resumeApi.clear();
      setFileName(null);
      toast.success(t("settings", "resume_remove_success", "Resume removed."));
    } catch {
      toast.error(t("settings", "resume_remove_failed", "Couldn't remove the resume."));
    }
  };

  const uploadText = uploading
    ? t("settings", "resume_uploading_btn", "Uploading...")
    : fileName ? t("settings", "resume_replace_btn", "Replace") : t("settings", "resume_upload_btn", "Upload resume");
  return (
    <SettingsSection title={t("settings", "resume_title", "Resume / CV")} description={t("settings", "resume_help", "")} testId="resume-section">
      <div className="flex items-center justify-between gap-3">
        {fileName ? (
          <span className="flex min-w-0 items-center gap-2 text-sm text-[var(--theme-text)]" data-testid="resume-file">
            <FileText className="h-4 w-4 shrink-0" aria-hidden />
            <span className="truncate">{fileName}</span>
          </span>
        ) : <span />}
        <div className="flex shrink-0 gap-2">
          <button type="button" className={PRIMARY_BUTTON} disabled={uploading} onClick={() => void upload()}>
            <Upload className="h-3.5 w-3.5" aria-hidden />
            {uploadText}
          </button>
          {fileName && (
            <button type="button" className={DANGER_BUTTON} onClick={() => void remove()}>
              <Trash2 className="h-3.5 w-3.5" aria-hidden />
              {t("settings", "resume_remove_btn", "Remove")}
            </button>
          )}
        </div>
      </div>
    </SettingsSection>
  );
}

function UpdateSection() {
  const { t } = useTranslation();
  const update = useUpdateFlow();
  const busy = update.phase === "checking" || update.phase === "downloading";
  let buttonText = t("settings", "check_updates_btn", "Check for updates");
  if (update.phase === "checking") buttonText = t("settings", "checking_updates_btn", "Checking...");
  else if (update.phase === "available") buttonText = t("settings", "download_update_btn", "Download Update");
  else if (update.phase === "downloading") buttonText = t("settings", "downloading_update_btn", "Downloading...");
  return (
    <SettingsSection title={t("settings", "app_updates", "App updates")} description={t("settings", "updates_help", "")} testId="update-section">
      <div className="flex items-center justify-between gap-3">
        <span data-testid="update-status" className={update.phase === "error" ? "text-xs text-red-500" : "text-xs text-[var(--theme-text-muted)]"}>
          {update.status}
        </span>
        <button type="button" className={PRIMARY_BUTTON} disabled={busy || update.phase === "installed"}
          onClick={() => void (update.phase === "available" ? update.install() : update.check())}>
          {buttonText}
        </button>
      </div>
      {update.phase === "downloading" && (
        <div className="h-1.5 w-full overflow-hidden rounded-full bg-[var(--button-pill-bg)]" aria-hidden>
          <div data-testid="update-progress" className="h-full bg-emerald-500" style={{ width: `${update.percent}%` }} />
        </div>
      )}
    </SettingsSection>
  );
}

export function SettingsTab() {
  const { t } = useTranslation();
  const toast = useToast();
  const s = useSettingsStore();
  const hasNotch = useNotchPresence();

  const open = (url: string) => appApi.openExternal(url).catch(logFailure("Failed to open a link"));

  const reset = async () => {
    try {
      const ok = await s.resetSettings();
      s.setAppLanguage("en");
      // Told in the language the reset brought back.
      if (ok) toast.success(translate("en", "settings", "toast_reset_success", "Settings reset to defaults."));
      else toast.error(translate("en", "settings", "toast_reset_failed", "Unable to reset all settings."));
    } catch {
      toast.error(t("settings", "toast_reset_failed_now", "Unable to reset settings right now."));
    }
  };

  return (
    <div className="flex flex-col gap-3" data-testid="settings-tab">
      <SettingsSection title={t("settings", "app_language", "Interface language")} description={t("settings", "app_language_help", "")}>
        <select aria-label={t("settings", "app_language", "Interface language")} className={FIELD} value={s.appLanguage}
          onChange={(e) => {
            s.setAppLanguage(e.target.value);
            trackEvent("settings.language_changed", { language: e.target.value });
          }}>
          {Object.entries(LANGUAGE_NAMES).map(([code, name]) => <option key={code} value={code}>{name}</option>)}
        </select>
      </SettingsSection>

      <SettingsSection title={t("settings", "auto_delete_notes", "Auto-delete notes")} description={t("settings", "auto_delete_help", "")}>
        <select aria-label={t("settings", "auto_delete_notes", "Auto-delete notes")} className={FIELD} value={s.autoDeleteDays}
          onChange={(e) => void s.setAutoDeleteDays(Number(e.target.value))}>
          {AUTO_DELETE.map(([days, key, fallback]) => <option key={days} value={days}>{t("settings", key, fallback)}</option>)}
        </select>
      </SettingsSection>

      <SettingsSection title={t("settings", "notifications", "Notifications")}>
        <SettingRow label={t("settings", "notifications", "Notifications")} help={t("settings", "notifications_help", "")}>
          <Switch checked={s.enableNotifications} label={t("settings", "notifications", "Notifications")}
            onChange={(v) => void s.setEnableNotifications(v).then((ok) => ok || toast.error(t("settings", "toast_notifications_update_failed", "Unable to update notifications setting.")))} />
        </SettingRow>
        {hasNotch && (
          <SettingRow label={t("settings", "notch_notification_style", "Notification style")} help={t("settings", "notch_notification_style_help", "")}>
            <select data-testid="notch-mode" aria-label={t("settings", "notch_notification_style", "Notification style")} className={FIELD}
              value={s.notchNotificationMode} onChange={(e) => s.setNotchNotificationMode(e.target.value)}>
              {NOTCH_MODES.map(([mode, key, fallback]) => <option key={mode} value={mode}>{t("settings", key, fallback)}</option>)}
            </select>
          </SettingRow>
        )}
      </SettingsSection>

      <ResumeSection />

      <SettingsSection title={t("settings", "about_support_title", "About & Support")} description={t("settings", "about_support_help", "")}>
        <div className="flex flex-wrap gap-2">
          <button type="button" className={BUTTON} onClick={() => void open(websiteUrl())}>
            <ExternalLink className="h-3.5 w-3.5" aria-hidden />{t("settings", "open_website_btn", "Open website")}
          </button>
          <button type="button" className={BUTTON} onClick={() => void open(bugReportUrl())}>
            <Bug className="h-3.5 w-3.5" aria-hidden />{t("settings", "report_bug_btn", "Report bug")}
          </button>
          <button type="button" className={BUTTON} onClick={() => void open(feedbackMailUrl())}>
            <Mail className="h-3.5 w-3.5" aria-hidden />{t("settings", "send_feedback_btn", "Send feedback")}
          </button>
        </div>
      </SettingsSection>

      <UpdateSection />

      <ResetSection
        title={t("settings", "reset_params_title", "Reset settings")}
        subtitle={t("settings", "reset_params_subtitle", "")}
        buttonText={t("settings", "reset_params", "Restore defaults")}
        confirmTitle={t("settings", "confirm_global_reset_title", "Reset all settings?")}
        confirmMessage={t("settings", "confirm_global_reset_message", "")}
        onReset={() => void reset()}
      />
    </div>
  );
}
