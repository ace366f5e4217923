import { Component, type ErrorInfo, type ReactNode } from "react";
import { captureException } from "../../../lib/analytics";
import { errorHandler } from "../../../lib/errorHandler";
import { logger } from "../../../lib/logger";
import { PageErrorPanel, ViewErrorPanel } from "./ErrorPanels";

export type BoundaryScope = "page" | "view";

type Props = {
  children: ReactNode;
  /** "page" wraps the whole page; "view" wraps one window's view and records a critical error. */
  scope?: BoundaryScope;
  fallback?: ReactNode;
  onError?: (error: Error, info: ErrorInfo) => void;
};
type State = { error: Error | null };

export class ErrorBoundary extends Component<Props, State> {
  state: State = { error: null };

  static getDerivedStateFromError(error: Error): State {
    return { error };
  }

  componentDidCatch(error: Error, info: ErrorInfo): void {
    const componentStack = info.componentStack ?? "";
    if ((this.props.scope ?? "view") === "page") {
      logger.error("[ErrorBoundary] Uncaught render error", { componentStack }, error);
      try {
        captureException(error, { componentStack });
      } catch {
        // reporting is best effort
      }
      return;
    }
    errorHandler.report("unknown", "critical", `Erreur critique: ${error.message}`, error, { componentStack, errorBoundary: true });
    this.props.onError?.(error, info);
  }

  render(): ReactNode {
    const { error } = this.state;
    if (!error) return this.props.children;
    if ((this.props.scope ?? "view") === "page") return <PageErrorPanel />;
    return this.props.fallback ?? <ViewErrorPanel error={error} />;
  }
}
