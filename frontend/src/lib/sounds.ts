import { logger } from "./logger";

/** The page's short sounds, files of the bundle under /sounds/. */
const SOUNDS = {
  welcome: { src: "/sounds/homepage.mp3", volume: 1 },
  button: { src: "/sounds/button.mp3", volume: 0.65 },
} as const;

export type SoundName = keyof typeof SOUNDS;

// The desktop engine's media pipeline reads only http(s), data and blob addresses, not the app's own
// scheme: each sound is read once and played from a blob address.
const playable = new Map<SoundName, Promise<string>>();
function playableSource(name: SoundName): Promise<string> {
  let source = playable.get(name);
  if (!source) {
    source = fetch(SOUNDS[name].src)
      .then((response) => response.blob())
      .then((blob) => URL.createObjectURL(blob));
    source.catch(() => playable.delete(name));
    playable.set(name, source);
  }
  return source;
}

/**
 * Plays a sound once from its start, on an audio element of its own so that quick presses overlap.
 * Best effort by design: an engine that refuses to play (no output device, autoplay rules) changes nothing.
 */
export function playSound(name: SoundName): void {
  const { volume } = SOUNDS[name];
  playableSource(name)
    .then((source) => {
      const audio = new Audio(source);
      audio.volume = volume;
      return audio.play();
    })
    .catch((error: unknown) => logger.debug(`Sound ${name} not played`, { error: String(error) }));
}
