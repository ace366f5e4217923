import { useEffect } from "react";
import { TUTORIAL_MEDIA_URL, TUTORIAL_VIDEOS, tutorialVideoUrl } from "../../lib/onboarding/media";

/** Warms the connection to the tutorial's videos while the tour is shown; nothing without a media address. */
export function TutorialMediaHints() {
  useEffect(() => {
    if (!TUTORIAL_MEDIA_URL) return;
    const origin = new URL(TUTORIAL_MEDIA_URL).origin;
    const links: { rel: string; href: string; as?: string }[] = [
      { rel: "preconnect", href: origin },
      { rel: "dns-prefetch", href: origin },
      ...TUTORIAL_VIDEOS.map((file) => ({ rel: "preload", href: tutorialVideoUrl(file)!, as: "video" })),
    ];
    const elements = links.map(({ rel, href, as }) => {
      const link = document.createElement("link");
      link.rel = rel;
      link.href = href;
      if (as) link.as = as;
      document.head.appendChild(link);
      return link;
    });
    return () => elements.forEach((link) => link.remove());
  }, []);

  if (!TUTORIAL_MEDIA_URL) return null;
  return (
    <div aria-hidden style={{ position: "fixed", left: -10, top: -10, width: 1, height: 1, overflow: "hidden" }}>
      {TUTORIAL_VIDEOS.map((file) => (
        <video key={file} src={tutorialVideoUrl(file)!} muted preload="auto" playsInline width={1} height={1} />
      ))}
    </div>
  );
}
