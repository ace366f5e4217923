import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { notchApi } from "../../../bridge/api/dockApi";
import { settingsStore } from "../../../stores/settingsStore";
import { logFailure } from "../../../lib/failure";
import { ToastItem } from "./ToastItem";
import { ToastContext, type Toast, type ToastAction, type ToastApi, type ToastType } from "./toastContext";

const MAX_TOASTS = 5;
const DEFAULT_DURATION = 4000;

const newToastId = () => `toast-${Date.now()}-${Math.random().toString(36).slice(2, 9)}`;

/** In-app toasts, mirrored to the notch strip where the screen has one and the setting asks for it. */
export function ToastProvider({ children }: { children: ReactNode }) {
  const [toasts, setToasts] = useState<Toast[]>([]);
  const hasNotch = useRef(false);

  useEffect(() => {
    let gone = false;
    // Without an answer the screen counts as notchless: toasts stay in the page.
    notchApi.hasNotch().then((v) => !gone && (hasNotch.current = v === true), logFailure("Failed to ask for a notch"));
    return () => {
      gone = true;
    };
  }, []);

  const removeToast = useCallback((id: string) => setToasts((list) => list.filter((t) => t.id !== id)), []);
  const clearAllToasts = useCallback(() => setToasts([]), []);

  const showToast = useCallback((message: string, type: ToastType, duration = DEFAULT_DURATION, action?: ToastAction) => {
    const { enableNotifications, notchNotificationMode } = settingsStore.getState();
    if (!enableNotifications) return;
    if (hasNotch.current && notchNotificationMode !== "inApp") {
      notchApi.showNotification({ message, notifType: type, durationMs: duration }).catch(logFailure("Failed to show the notch notification"));
    }
    if (hasNotch.current && notchNotificationMode === "notch") return;
    const toast: Toast = { id: newToastId(), message, type, duration, action };
    setToasts((list) => [toast, ...list.slice(0, MAX_TOASTS - 1)]);
  }, []);

  const api = useMemo<ToastApi>(() => ({
    showToast,
    removeToast,
    clearAllToasts,
    success: (m, d) => showToast(m, "success", d),
    error: (m, d) => showToast(m, "error", d),
    warning: (m, d, a) => showToast(m, "warning", d, a),
    info: (m, d) => showToast(m, "info", d),
  }), [showToast, removeToast, clearAllToasts]);

  return (
    <ToastContext.Provider value={api}>
      {children}
      {/* Below the title row and above the views' bottom controls: a toast covers content, never a control. */}
      <div className="pointer-events-none fixed inset-x-3 top-12 z-[9999] flex flex-col items-center gap-2" data-testid="toast-stack">
        {toasts.map((toast) => (
          <ToastItem key={toast.id} toast={toast} onGone={removeToast} />
        ))}
      </div>
    </ToastContext.Provider>
  );
}
