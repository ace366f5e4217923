import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setTransport } from "../../bridge/bridge";
import { createMockTransport } from "../../bridge/mockTransport";
import { loadLanguagePack } from "../../i18n/translate";
import { settingsStore } from "../../stores/settingsStore";
import { DEFAULT_SETTINGS } from "../../stores/settingsRecord";
import Tutorial from "./Tutorial";

// Each sound is read from the bundle, decoded once and played through the page's audio context, which
// rests between sounds: the decoded sound stands for its file here.
const WELCOME = { src: "/sounds/homepage.mp3", volume: 1 };
const CLICK = { src: "/sounds/button.mp3", volume: 0.65 };

let played: { src: string; volume: number }[] = [];
let refuse = false;
let contextState: AudioContextState = "suspended";
let wakes = 0;
type Sound = { path: string };
class RecordingAudioContext {
  readonly destination = {};
  decodeAudioData = async (data: Sound) => data;
  resume = () => {
    wakes++;
    if (refuse) return Promise.reject(new DOMException("play() is not allowed", "NotAllowedError"));
    contextState = "running";
    return Promise.resolve();
  };
  suspend = async () => void (contextState = "suspended");
  createGain() {
    const gain = { gain: { value: 1 }, connect: (next: unknown) => next };
    return gain;
  }
  createBufferSource() {
    const source = {
      buffer: null as Sound | null,
      onended: null as (() => void) | null,
      connect: (gain: { gain: { value: number }; connect: (next: unknown) => unknown }) => {
        source.gain = gain;
        return gain;
      },
      gain: null as { gain: { value: number } } | null,
      start: () => {
        played.push({ src: source.buffer!.path, volume: source.gain!.gain.value });
        queueMicrotask(() => source.onended?.());
      },
    };
    return source;
  }
}

let visibility: DocumentVisibilityState = "visible";
const setVisibility = (state: DocumentVisibilityState) => {
  visibility = state;
  act(() => void document.dispatchEvent(new Event("visibilitychange")));
};

const step = () => screen.getByTestId("tutorial").dataset.step;
const press = () => act(() => void fireEvent.click(screen.getByTestId("tutorial-next")));
const heard = (sounds: typeof played) => vi.waitFor(() => expect(played).toEqual(sounds));
const settled = () => act(async () => {});

beforeEach(async () => {
  // The tour paints its theme through the theme store's short delay: held here and run before the
  // page goes away, so that no paint outlives the test.
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  played = [];
  refuse = false;
  visibility = "visible";
  contextState = "suspended";
  wakes = 0;
  vi.stubGlobal("AudioContext", RecordingAudioContext);
  vi.stubGlobal("fetch", async (path: string) => ({ ok: true, arrayBuffer: async () => ({ path }) }));
  vi.spyOn(document, "visibilityState", "get").mockImplementation(() => visibility);
  setTransport(createMockTransport("main"));
  await loadLanguagePack("en");
  settingsStore.setState({ ...DEFAULT_SETTINGS, appLanguage: "en" });
});
afterEach(() => {
  cleanup();
  vi.runOnlyPendingTimers();
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe("the tour's sounds", () => {
  it("welcomes once on opening and clicks once per press, up to Start now", async () => {
    render(<Tutorial isVisible onComplete={() => {}} />);
    await heard([WELCOME]);
    for (let pressed = 1; pressed <= 6; pressed++) {
      press();
      await heard([WELCOME, ...Array(pressed).fill(CLICK)]);
    }
    expect(step()).toBe("ready");
    press();
    await heard([WELCOME, ...Array(7).fill(CLICK)]);
    // Between sounds the context rests: a running one would render silence for ever.
    await vi.waitFor(() => expect(contextState).toBe("suspended"));
  });

  it("waits until the page is shown to welcome, and welcomes only once", async () => {
    visibility = "hidden";
    render(<Tutorial isVisible onComplete={() => {}} />);
    await settled();
    expect(played).toEqual([]);
    setVisibility("visible");
    setVisibility("hidden");
    setVisibility("visible");
    await heard([WELCOME]);
    await settled();
    expect(played).toEqual([WELCOME]);
  });

  it("plays nothing while the tour is not shown", async () => {
    render(<Tutorial isVisible={false} onComplete={() => {}} />);
    await settled();
    expect(played).toEqual([]);
  });

  it("goes on when the engine refuses to play", async () => {
    refuse = true;
    render(<Tutorial isVisible onComplete={() => {}} />);
    press();
    await vi.waitFor(() => expect(wakes).toBe(2));
    expect(played).toEqual([]);
    expect(step()).toBe("listen");
  });
});
