import { logger } from "./logger";

/** The page's short sounds, files of the bundle under /sounds/. */
const SOUNDS = {
  welcome: { src: "/sounds/homepage.mp3", volume: 1 },
  button: { src: "/sounds/button.mp3", volume: 0.65 },
} as const;

export type SoundName = keyof typeof SOUNDS;

// Sounds are decoded once and played through one audio context, never through media elements: the desktop
// engine gives each element a media pipeline that reads its file through the page's own thread, and tearing
// one down while it still reads hangs that thread, and with it every window of the app.
let context: AudioContext | null = null;
let playing = 0;
const decoded = new Map<SoundName, Promise<AudioBuffer>>();

function audioContext(): AudioContext {
  context ??= new AudioContext();
  return context;
}

function decodedSound(name: SoundName): Promise<AudioBuffer> {
  let sound = decoded.get(name);
  if (!sound) {
    sound = fetch(SOUNDS[name].src)
      .then((response) => {
        if (!response.ok) throw new Error(`${SOUNDS[name].src}: status ${response.status}`);
        return response.arrayBuffer();
      })
      .then((data) => audioContext().decodeAudioData(data));
    sound.catch(() => decoded.delete(name));
    decoded.set(name, sound);
  }
  return sound;
}

/**
 * Plays a sound once from its start, on a source of its own so that quick presses overlap.
 * Best effort by design: an engine that refuses to play (no output device, autoplay rules) changes nothing.
 */
export function playSound(name: SoundName): void {
  decodedSound(name)
    .then(async (buffer) => {
      const output = audioContext();
      // A running context renders silence for ever: it rests once the last sound has ended. A sound counts
      // from before it wakes the context, so that one ending meanwhile does not put it back to rest.
      playing++;
      const ended = () => {
        if (--playing === 0) output.suspend().catch(() => {});
      };
      try {
        await output.resume();
        const source = output.createBufferSource();
        const gain = output.createGain();
        source.buffer = buffer;
        gain.gain.value = SOUNDS[name].volume;
        source.connect(gain).connect(output.destination);
        source.onended = ended;
        source.start();
      } catch (error) {
        ended();
        throw error;
      }
    })
    .catch((error: unknown) => logger.debug(`Sound ${name} not played`, { error: String(error) }));
}
