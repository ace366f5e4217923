import { AlertCircle, AlertTriangle, Skull, X, XCircle } from "lucide-react";
import { useEffect, useState } from "react";
import { errorHandler, type ErrorRecord, type Severity } from "../../../lib/errorHandler";

const HIDE_AFTER_MS = 5000;
const CLEAR_AFTER_MS = 300;
const ICONS: Record<Severity, { Icon: typeof Skull; color: string }> = {
  low: { Icon: AlertTriangle, color: "text-yellow-400" },
  medium: { Icon: AlertCircle, color: "text-orange-400" },
  high: { Icon: XCircle, color: "text-red-500" },
  critical: { Icon: Skull, color: "text-red-500" },
};

/** The newest record of the page's error handler, at the top end corner. */
export function ErrorToast() {
  const [record, setRecord] = useState<ErrorRecord | null>(null);
  const [visible, setVisible] = useState(false);

  useEffect(() => errorHandler.subscribe((r) => (setRecord(r), setVisible(true))), []);

  useEffect(() => {
    if (!record) return;
    if (!visible) {
      const clear = setTimeout(() => setRecord(null), CLEAR_AFTER_MS);
      return () => clearTimeout(clear);
    }
    if (record.severity === "critical") return;
    const hide = setTimeout(() => setVisible(false), HIDE_AFTER_MS);
    return () => clearTimeout(hide);
  }, [record, visible]);

  if (!record) return null;
  const { Icon, color } = ICONS[record.severity];
  const title = `${record.type.charAt(0).toUpperCase()}${record.type.slice(1)} Error`;
  const hasContext = Object.keys(record.context).length > 0;
  return (
    <div role="alert" data-testid="error-toast" className={`fixed end-4 top-4 z-[10000] max-w-sm rounded-lg border border-[var(--theme-border)] bg-[var(--theme-card)] p-3 text-sm text-[var(--theme-text)] shadow-lg transition-opacity duration-300 ${visible ? "opacity-100" : "opacity-0"}`}>
      <div className="flex items-start gap-2">
        <Icon className={`mt-0.5 h-4 w-4 shrink-0 ${color}`} aria-hidden />
        <div className="flex-1">
          <p className="font-semibold">{title}</p>
          <p>{record.message}</p>
          {hasContext && (
            <details className="mt-1 text-xs">
              <summary>Détails techniques</summary>
              <pre className="whitespace-pre-wrap">{JSON.stringify(record.context, null, 2)}</pre>
            </details>
          )}
          <p className="mt-1 text-xs opacity-70">{new Date(record.timestamp).toLocaleTimeString()}</p>
          {record.severity === "critical" && (
            <button type="button" className="mt-1 underline" onClick={() => window.location.reload()}>
              Recharger
            </button>
          )}
        </div>
        <button type="button" aria-label="close" onClick={() => setVisible(false)}>
          <X className="h-4 w-4" aria-hidden />
        </button>
      </div>
    </div>
  );
}
