/**
 * Where the tutorial's videos live: a setting of the build, empty by default. Without it (or offline) the
 * tour shows its demonstrations alone.
 */
export const TUTORIAL_MEDIA_URL: string = String(import.meta.env.VITE_TUTORIAL_MEDIA_URL ?? "").replace(/\/+$/, "");

export const TUTORIAL_VIDEOS = ["home/listen.mp4", "home/ask.mp4"] as const;

export function tutorialVideoUrl(file: string): string | null {
  return TUTORIAL_MEDIA_URL ? `${TUTORIAL_MEDIA_URL}/${file}` : null;
}
