import { createContext, useContext } from "react";

export type ToastType = "success" | "error" | "warning" | "info";
export type ToastAction = { label: string; onClick: () => void };
export type Toast = { id: string; message: string; type: ToastType; duration: number; action?: ToastAction };

export type ToastApi = {
  showToast(message: string, type: ToastType, duration?: number, action?: ToastAction): void;
  removeToast(id: string): void;
  clearAllToasts(): void;
  success(message: string, duration?: number): void;
  error(message: string, duration?: number): void;
  warning(message: string, duration?: number, action?: ToastAction): void;
  info(message: string, duration?: number): void;
};

export const ToastContext = createContext<ToastApi | null>(null);

export function useToast(): ToastApi {
  const api = useContext(ToastContext);
  if (!api) throw new Error("useToast must be used within a ToastProvider");
  return api;
}
