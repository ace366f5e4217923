import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deliver, setTransport } from "../bridge/bridge";
import { createMockTransport, type MockTransport } from "../bridge/mockTransport";
import { AUTH_POLL_ATTEMPTS, AUTH_POLL_MS, useAuth } from "./useAuth";

let mock: MockTransport;
const asks = () => mock.calls.filter((c) => c.cmd === "get_auth_state").length;

beforeEach(() => {
  vi.useFakeTimers();
  mock = createMockTransport("main");
  setTransport(mock);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("useAuth", () => {
  it("asks every second and stops at the first signed-in answer", async () => {
    let signedIn = false;
    mock.answer("get_auth_state", () => ({ isAuthenticated: signedIn, token: null }));
    const { result } = renderHook(() => useAuth());
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(result.current).toEqual({ isAuthenticated: false, isLoading: false, user: null, error: null, keychainError: null });
    await act(() => vi.advanceTimersByTimeAsync(AUTH_POLL_MS * 2));
    expect(asks()).toBe(3);
    signedIn = true;
    await act(() => vi.advanceTimersByTimeAsync(AUTH_POLL_MS));
    expect(result.current.isAuthenticated).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(AUTH_POLL_MS * 10));
    expect(asks()).toBe(4);
  });

  it("gives up after thirty failures with its error", async () => {
    mock.fail("get_auth_state", "keyring locked");
    const { result } = renderHook(() => useAuth());
    await act(() => vi.advanceTimersByTimeAsync(AUTH_POLL_MS * (AUTH_POLL_ATTEMPTS - 2)));
    expect(result.current.isLoading).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(AUTH_POLL_MS * 5));
    expect(asks()).toBe(AUTH_POLL_ATTEMPTS);
    expect(result.current).toEqual({ isAuthenticated: false, isLoading: false, user: null, error: "Failed to get auth state", keychainError: null });
  });

  it("says why the user is signed out while the secret store is out of reach, until it answers again", async () => {
    const unreachable = "Cannot autolaunch D-Bus without X11 $DISPLAY";
    mock.answer("get_auth_state", { isAuthenticated: false, token: null, keychainError: unreachable });
    const { result } = renderHook(() => useAuth());
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(result.current).toEqual({ isAuthenticated: false, isLoading: false, user: null, error: null, keychainError: unreachable });
    mock.answer("get_auth_state", { isAuthenticated: false, token: null });
    await act(() => vi.advanceTimersByTimeAsync(AUTH_POLL_MS));
    expect(result.current.keychainError).toBeNull();
  });

  it("follows the sign-in events", async () => {
    mock.answer("get_auth_state", { isAuthenticated: false, token: null });
    const { result } = renderHook(() => useAuth());
    await act(() => vi.advanceTimersByTimeAsync(0));
    act(() => deliver({ event: "auth:callback-error", payload: "Code expired", target: null }));
    expect(result.current).toMatchObject({ isAuthenticated: false, isLoading: false, error: "Code expired" });
    mock.answer("get_auth_state", { isAuthenticated: true, token: null });
    await act(async () => deliver({ event: "auth:callback-success", payload: null, target: null }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(result.current).toEqual({ isAuthenticated: true, isLoading: false, user: null, error: null, keychainError: null });
    act(() => deliver({ event: "auth:signed-out", payload: null, target: null }));
    expect(result.current).toEqual({ isAuthenticated: false, isLoading: false, user: null, error: null, keychainError: null });
  });
});
