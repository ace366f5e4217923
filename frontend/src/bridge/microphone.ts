import { failureMessage } from "../lib/failure";
import { STORAGE_KEYS, readItem, removeItem, writeItem } from "../lib/storage";
import { invoke } from "./bridge";

export type MicrophoneStatus =
  | "granted" | "denied" | "restricted" | "not-determined" | "device-not-found" | "device-unavailable";
export type ProbeFailure = "permission-denied" | "device-not-found" | "device-unavailable" | "unknown";
export type MicrophoneRequest = { granted: true } | { granted: false; reason: ProbeFailure; error?: string };

const MEMO_MS = 15_000;
let memo: { status: MicrophoneStatus; at: number } | null = null;
let probing: Promise<MicrophoneStatus> | null = null;

const setFlag = () => writeItem(STORAGE_KEYS.micGrantedOnce, "true");
const clearFlag = () => removeItem(STORAGE_KEYS.micGrantedOnce);
const flagSet = () => readItem(STORAGE_KEYS.micGrantedOnce) === "true";
const remember = (status: MicrophoneStatus) => ((memo = { status, at: Date.now() }), status);

export function classifyProbeError(error: unknown): ProbeFailure {
  const name = error && typeof error === "object" ? String((error as { name?: unknown }).name ?? "") : "";
  if (name === "NotFoundError" || name === "DevicesNotFoundError") return "device-not-found";
  if (name === "NotReadableError" || name === "TrackStartError" || name === "AbortError") return "device-unavailable";
  if (name === "NotAllowedError" || name === "PermissionDeniedError" || name === "SecurityError") return "permission-denied";
  return "unknown";
}

/** Opens an audio capture and stops it at once; throws the engine's error on failure. */
async function openAndClose(): Promise<void> {
  const devices = navigator.mediaDevices;
  if (!devices?.getUserMedia) throw Object.assign(new Error("audio capture unavailable"), { name: "NotSupportedError" });
  const stream = await devices.getUserMedia({ audio: true });
  for (const track of stream.getTracks()) track.stop();
}

/** Applies a probe outcome to flag and memo; `hadFlag` is the flag before the probe. */
function settleProbe(error: unknown | null, hadFlag: boolean): MicrophoneStatus {
  if (error === null) {
    setFlag();
    return remember("granted");
  }
  const kind = classifyProbeError(error);
  if (kind === "permission-denied") {
    clearFlag();
    return remember("denied");
  }
  if (kind === "device-not-found" || kind === "device-unavailable") return remember(kind);
  return remember(hadFlag ? "granted" : "denied");
}

function probe(): Promise<MicrophoneStatus> {
  if (probing) return probing;
  const hadFlag = flagSet();
  probing = openAndClose()
    .then(() => settleProbe(null, hadFlag), (error: unknown) => settleProbe(error, hadFlag))
    .finally(() => (probing = null));
  return probing;
}

async function queryPermission(): Promise<PermissionState | null> {
  try {
    const result = await navigator.permissions?.query({ name: "microphone" as PermissionName });
    return result?.state ?? null;
  } catch {
    return null;
  }
}

export async function getMicrophoneStatus(options: { forceProbe?: boolean } = {}): Promise<MicrophoneStatus> {
  const forceProbe = options.forceProbe ?? false;
  try {
    const native = await invoke<unknown>("get_microphone_status");
    if (typeof native === "string" && native !== "unknown") {
      if (native === "granted") setFlag();
      if (native === "denied") clearFlag();
      return native as MicrophoneStatus;
    }
  } catch {
    // the page's own query decides below
  }
  const query = await queryPermission();
  if (query === "granted") setFlag();
  if (forceProbe || query === "denied" || flagSet()) {
    if (!forceProbe && memo && Date.now() - memo.at < MEMO_MS) return memo.status;
    return probe();
  }
  return "not-determined";
}

export async function requestMicrophone(): Promise<MicrophoneRequest> {
  try {
    const answer = await invoke<unknown>("request_microphone_access");
    if (answer === true) {
      setFlag();
      remember("granted");
      return { granted: true };
    }
    if (answer === false) {
      clearFlag();
      remember("denied");
      return { granted: false, reason: "permission-denied" };
    }
  } catch {
    // fall back to the page's own probe
  }
  const hadFlag = flagSet();
  try {
    await openAndClose();
    settleProbe(null, hadFlag);
    return { granted: true };
  } catch (error) {
    settleProbe(error, hadFlag);
    return { granted: false, reason: classifyProbeError(error), error: failureMessage(error) };
  }
}

/** Forgets the memo; for tests. */
export function resetMicrophoneMemo(): void {
  memo = null;
  probing = null;
}
