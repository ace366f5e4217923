import { imageProblem } from "./noteHtml";

export type ImageRefusal = "too_large" | "unsupported" | "unreachable";

/**
 * Pasted or dropped HTML with its images sorted by the rules the store applies, so that the editor shows
 * only what will be kept: embedded pictures that pass stay; the others are taken out, either refused (with
 * the reason) or, for web addresses, listed to be fetched and embedded.
 */
export function sortIncomingImages(html: string): { html: string; remote: string[]; refused: ImageRefusal[] } {
  const template = document.createElement("template");
  template.innerHTML = html;
  const remote: string[] = [];
  const refused: ImageRefusal[] = [];
  for (const img of [...template.content.querySelectorAll("img")]) {
    const src = img.getAttribute("src") ?? "";
    if (/^https?:\/\//i.test(src)) remote.push(src);
    else {
      const problem = imageProblem(src);
      if (!problem) continue;
      refused.push(problem);
    }
    img.remove();
  }
  return { html: template.innerHTML, remote, refused };
}

const readAsDataUrl = (blob: Blob) =>
  new Promise<string>((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => (typeof reader.result === "string" ? resolve(reader.result) : reject(new Error("unreadable image")));
    reader.onerror = () => reject(new Error("unreadable image"));
    reader.readAsDataURL(blob);
  });

/** An image from the web as an embedded picture the note keeps; fails with the reason it cannot be. */
export async function embedRemoteImage(url: string): Promise<string> {
  let blob: Blob;
  try {
    const answer = await fetch(url, { credentials: "omit" });
    if (!answer.ok) throw new Error(String(answer.status));
    blob = await answer.blob();
  } catch {
    throw "unreachable" satisfies ImageRefusal;
  }
  const src = await readAsDataUrl(blob);
  const problem = imageProblem(src);
  if (problem) throw problem;
  return src;
}
