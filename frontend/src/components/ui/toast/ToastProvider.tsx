import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { notchApi } from "../../../bridge/api/dockApi";
import { settingsStore } from "../../../stores/settingsStore";
import { logFailure } from "../../../lib/logger";
import { ToastItem } from "./ToastItem";
import { ToastContext, type Toast, type ToastAction, type ToastApi, type ToastType } from "./toastContext";

const MAX_TOASTS = 5;
const DEFAULT_DURATION = 4000;
/** Below a window's title row; lower still where a view marks a row of controls under it with data-toast-clear. */
const STACK_TOP = 48;
const STACK_GAP = 8;

const stackTop = () => Math.max(STACK_TOP, ...[...document.querySelectorAll("[data-toast-clear]")]
  .map((row) => row.getBoundingClientRect())
  .filter((box) => box.height > 0)
  .map((box) => Math.ceil(box.bottom) + STACK_GAP));

const newToastId = () => `toast-${Date.now()}-${Math.random().toString(36).slice(2, 9)}`;

/** In-app toasts, mirrored to the notch strip where the screen has one and the setting asks for it. */
export function ToastProvider({ children }: { children: ReactNode }) {
  const [toasts, setToasts] = useState<Toast[]>([]);
  const hasNotch = useRef(false);
  const [top, setTop] = useState(STACK_TOP);
  const shown = toasts.length > 0;

  useLayoutEffect(() => {
    if (!shown) return;
    const place = () => setTop(stackTop());
    place();
    window.addEventListener("resize", place);
    return () => window.removeEventListener("resize", place);
  }, [shown]);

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
      {/* Below the title row and any row of controls under it, above the views' bottom controls: a toast covers content, never a control. */}
      <div className="pointer-events-none fixed inset-x-3 z-[9999] flex flex-col items-center gap-2" style={{ top }} data-testid="toast-stack">
        {toasts.map((toast) => (
          <ToastItem key={toast.id} toast={toast} onGone={removeToast} />
        ))}
      </div>
    </ToastContext.Provider>
  );
}
