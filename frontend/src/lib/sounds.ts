import { logger } from "./logger";

/** The page's short sounds, files of the bundle under /sounds/. */
const SOUNDS = {
  welcome: { src: "/sounds/homepage.mp3", volume: 1 },
  button: { src: "/sounds/button.mp3", volume: 0.65 },
} as const;

export type SoundName = keyof typeof SOUNDS;

/**
 * Plays a sound once from its start, on an audio element of its own so that quick presses overlap.
 * Best effort by design: an engine that refuses to play (no output device, autoplay rules) changes nothing.
 */
export function playSound(name: SoundName): void {
  const { src, volume } = SOUNDS[name];
  try {
    const audio = new Audio(src);
    audio.volume = volume;
    audio.play().catch((error: unknown) => logger.debug(`Sound ${name} not played`, { error: String(error) }));
  } catch (error) {
    logger.debug(`Sound ${name} not played`, { error: String(error) });
  }
}
