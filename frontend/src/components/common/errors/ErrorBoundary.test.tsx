import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setAnalyticsClient } from "../../../lib/analytics";
import { ErrorHandler, errorHandler } from "../../../lib/errorHandler";
import { ErrorBoundary } from "./ErrorBoundary";
import { ErrorToast } from "./ErrorToast";

function Broken(): never {
  throw new Error("token=abc broke");
}
const captureException = vi.fn();

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  captureException.mockClear();
  setAnalyticsClient({ capture: vi.fn(), captureException, reset: vi.fn() });
});
afterEach(() => {
  cleanup();
  setAnalyticsClient(null);
});

describe("error boundaries", () => {
  it("the page boundary shows the English panel and reports the component stack", () => {
    render(<ErrorBoundary scope="page"><Broken /></ErrorBoundary>);
    expect(screen.getByText("Something went wrong")).toBeTruthy();
    expect(screen.getByText("Reload")).toBeTruthy();
    expect(captureException.mock.calls[0]![0].message).toBe("token=[REDACTED] broke");
    expect(Object.keys(captureException.mock.calls[0]![1])).toEqual(["componentStack"]);
  });

  it("a view boundary records a critical error, shows the French panel and the error toast", () => {
    const onError = vi.fn();
    const view = render(<ErrorToast />);
    view.rerender(<><ErrorToast /><ErrorBoundary onError={onError}><Broken /></ErrorBoundary></>);
    expect(screen.getByText("Oops! Quelque chose s'est mal passé")).toBeTruthy();
    expect(screen.getByText("Détails techniques", { selector: "[data-testid=view-error] summary" })).toBeTruthy();
    const record = errorHandler.recent()[0]!;
    expect(record).toMatchObject({ type: "unknown", severity: "critical", message: "Erreur critique: token=abc broke", context: { errorBoundary: true } });
    expect(screen.getByTestId("error-toast").textContent).toContain("Unknown Error");
    expect(screen.getByText("Recharger")).toBeTruthy();
    expect(onError).toHaveBeenCalledOnce();
    expect(captureException.mock.calls[0]![1]).toMatchObject({ errorType: "unknown", severity: "critical", errorId: record.id });
  });

  it("keeps at most 50 records and prunes those older than an hour", () => {
    let now = 0;
    const handler = new ErrorHandler(() => now);
    for (let i = 0; i < 60; i++) handler.report("api", "low", `e${i}`);
    expect(handler.recent()).toHaveLength(50);
    expect(handler.recent()[0]!.message).toBe("e59");
    now = 3_600_001;
    handler.report("api", "low", "fresh");
    handler.prune();
    expect(handler.recent().map((r) => r.message)).toEqual(["fresh"]);
  });
});
