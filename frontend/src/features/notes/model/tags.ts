import { tagPaletteColor } from "./colors";

export type NoteTag = { id: string; name: string; color: string; count: number; createdAt: number; lastUsed: number };

/** Why a tag name cannot be used, or null: tags are stored joined with ",", so a name never holds one. */
export function tagNameProblem(name: string): "empty" | "comma" | null {
  const trimmed = name.trim();
  if (!trimmed) return "empty";
  return trimmed.includes(",") ? "comma" : null;
}

/** The stored form of a tag list. An empty list is "", which clears the stored tags. */
export function joinTags(names: readonly string[]): string {
  return names.join(",");
}

const sameName = (a: string, b: string) => a.toLowerCase() === b.toLowerCase();

/** The tags of a stored value; anything that is not a list of tags reads as an empty list. */
export function toTags(raw: unknown): NoteTag[] {
  if (!Array.isArray(raw)) return [];
  return raw.flatMap((t) => {
    if (typeof t !== "object" || t === null) return [];
    const r = t as Record<string, unknown>;
    if (typeof r.id !== "string" || typeof r.name !== "string") return [];
    const num = (v: unknown) => (typeof v === "number" && Number.isFinite(v) ? v : 0);
    return [{ id: r.id, name: r.name, color: typeof r.color === "string" ? r.color : tagPaletteColor(r.name),
      count: num(r.count), createdAt: num(r.createdAt), lastUsed: num(r.lastUsed) }];
  });
}

export const byLastUsed = (tags: NoteTag[]) => [...tags].sort((a, b) => b.lastUsed - a.lastUsed);

export function findTag(tags: readonly NoteTag[], name: string): NoteTag | undefined {
  return tags.find((t) => sameName(t.name, name.trim()));
}

export function newTag(name: string, now: number, color?: string): NoteTag {
  const random = Math.random().toString(36).slice(2, 11);
  return { id: `tag_${now}_${random}`, name: name.trim(), color: color ?? tagPaletteColor(name.trim()), count: 0, createdAt: now, lastUsed: now };
}

/** Tags whose name holds the text: those starting with it first, then the most used. */
export function searchTagList(tags: readonly NoteTag[], text: string): NoteTag[] {
  const q = text.toLowerCase();
  return tags
    .filter((t) => t.name.toLowerCase().includes(q))
    .sort((a, b) => Number(b.name.toLowerCase().startsWith(q)) - Number(a.name.toLowerCase().startsWith(q)) || b.count - a.count);
}

/** The tag list after a type label changed from `previous` to `next`: the old label out, the new one in once. */
export function retagForLabel(tags: readonly string[], previous: string, next: string): string[] {
  const kept = previous ? tags.filter((t) => !sameName(t, previous)) : [...tags];
  return next && !kept.some((t) => sameName(t, next)) ? [...kept, next] : kept;
}
